// One browser line per window: "Classname:…/Caption:…/HWND:…", appended to the outline at a depth.
#include "more/window_line.h"

#include "winops/handle_text.h"
#include "winops/text_cut.h"
#include "winops/text_query.h"

namespace more {

// Turns a window handle into an outline item: the texts are queried first, joined into one line,
// then appended with a depth.
std::string WindowLine(std::string_view className, std::string_view windowText, int textCount,
                       winops::Hwnd hwnd) {
    std::string line = "Classname:";
    line += className;
    line += "/Caption:";
    // The count decides, not the text. Testing it first also keeps a negative count from becoming
    // a huge size in the cast.
    if (textCount > 0)
        line += winops::FirstChars(windowText, static_cast<std::size_t>(textCount));
    else
        line += kNoCaption;
    line += "/HWND:";
    line += winops::HandleText(hwnd);
    return line;
}

void AddWindowLine(winops::WindowSystem& ws, forms::Outline& list1, int Level, winops::Hwnd hwnd) {
    const winops::QueriedText className = winops::ReadClassName(ws, hwnd);
    const winops::QueriedText windowText = winops::ReadWindowText(ws, hwnd);
    list1.AddItem(WindowLine(className.text, windowText.text, windowText.count, hwnd));
    // Selecting must come before SetIndent, which takes the new item's index back from the
    // selection.
    list1.SetListIndex(list1.ListCount() - 1);
    list1.SetIndent(list1.ListIndex(), Level);
}

}  // namespace more
