// One browser line per window: "Classname:…/Caption:…/HWND:…", appended to the outline at a depth.
#include "more/window_line.h"

#include "winops/handle_text.h"
#include "winops/records.h"
#include "winops/text_cut.h"

namespace more {

std::string WindowLine(std::string_view className, std::string_view windowText, int textCount,
                       winops::Hwnd hwnd) {
    std::string line = "Classname:";
    line += className;
    line += "/Caption:";
    if (textCount > 0)
        line += winops::FirstChars(windowText, static_cast<std::size_t>(textCount));
    else
        line += "(none)";
    line += "/HWND:";
    line += winops::HandleText(hwnd);
    return line;
}

void AddWindowLine(winops::WindowSystem& ws, forms::Outline& list1, int Level, winops::Hwnd hwnd) {
    std::string classBuffer(winops::kQueryBufferSize, ' ');
    const int n = ws.GetClassName(hwnd, classBuffer, winops::kQueryBufferSize);
    const std::string className = n > 0 ? winops::FirstChars(classBuffer, static_cast<std::size_t>(n)) : "";

    std::string textBuffer(winops::kQueryBufferSize, ' ');
    const int m = ws.GetWindowText(hwnd, textBuffer, winops::kQueryBufferSize);

    list1.AddItem(WindowLine(className, textBuffer, m, hwnd));
    list1.SetListIndex(list1.ListCount() - 1);
    list1.SetIndent(list1.ListIndex(), Level);
}

}  // namespace more
