// The window details: handle, parent, class, text, task, module name and program path of a window.
#include "wndpeek/window_details.h"

#include <string>

#include "winops/handle_text.h"
#include "winops/text_query.h"
#include "wndpeek/form1_layout.h"

namespace wndpeek {
namespace {

// A handle or task read back from a label's text; a text that is no handle names no window.
winops::Hwnd ReadBack(const forms::Label& label) {
    return winops::ReadHandleText(label.Text()).value_or(0);
}

// The characters of a record's text field before its first NUL.
std::string UpToNul(const std::string& field) { return field.substr(0, field.find('\0')); }

// A-Z to a-z; every other byte, and so every multi-byte character, stays as it is.
std::string LowerAsciiLetters(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

void ShowWindowDetails(winops::WindowSystem& ws, const DetailLabels& labels, winops::Hwnd hWnd) {
    labels.Label4.SetText(winops::HandleText(hWnd));
    labels.Label6.SetText(winops::HandleText(ws.GetParentOrOwner(hWnd)));

    labels.Label5.SetText(winops::ReadClassName(ws, hWnd).text);

    const winops::QueriedText windowText = winops::ReadWindowText(ws, hWnd);
    if (windowText.count > 0)
        labels.Label8.SetText(windowText.text);
    else
        labels.Label8.SetText(kNoWindowText);

    const winops::Htask task = ws.GetWindowTask(ReadBack(labels.Label4));
    labels.Label10.SetText(winops::TaskText(task));

    winops::TaskEntry taskEntry;
    taskEntry.dwSize = winops::kTaskEntrySize;
    std::string moduleName;
    std::string path;
    if (ws.TaskFindHandle(taskEntry, ReadBack(labels.Label10))) {
        moduleName = UpToNul(taskEntry.szModule);
        winops::ModuleEntry moduleEntry;
        moduleEntry.dwSize = winops::kModuleEntrySize;
        if (ws.ModuleFindName(moduleEntry, UpToNul(taskEntry.szModule))) {
            path = UpToNul(moduleEntry.szExePath);
            if (ws.FileNamesIgnoreCase()) path = LowerAsciiLetters(std::move(path));
        }
    }
    labels.Label12.SetText(moduleName);
    labels.Label14.SetText(path);
}

void TextLabel::SetText(std::string_view text) {
    text_ = std::string(text);
    if (onChange_) onChange_();
}

WindowDetails ReadWindowDetails(winops::WindowSystem& ws, winops::Hwnd hWnd) {
    TextLabel label4, label6, label5, label8, label10, label12, label14;
    const DetailLabels labels{label4, label6, label5, label8, label10, label12, label14};
    ShowWindowDetails(ws, labels, hWnd);
    return LabelTexts(labels);
}

WindowDetails LabelTexts(const DetailLabels& labels) {
    return {labels.Label4.Text(),  labels.Label6.Text(),  labels.Label5.Text(), labels.Label8.Text(),
            labels.Label10.Text(), labels.Label12.Text(), labels.Label14.Text()};
}

}  // namespace wndpeek
