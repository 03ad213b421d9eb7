// Starting the Win32 window-maker helper and reading its report.
#include "win32_test_windows.h"

#include <sstream>
#include <stdexcept>

namespace fensterlot::testing {

// Reads the report line by line and sorts each line by its first word; a line with no known
// keyword counts as a window line, its first word being the window's name. The exceptions thrown
// here destroy child_, as it is already a complete member.
Win32TestWindows::Win32TestWindows(const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = Quoted(ProgramBesideThis(L"fensterlot-win32-windows.exe"));
    for (const std::wstring& argument : arguments) commandLine += L" " + Quoted(argument);
    child_ = std::make_unique<Win32ChildProcess>(commandLine);
    if (!child_->Started()) throw std::runtime_error("fensterlot-win32-windows did not start");
    std::string line;
    while (child_->ReadLine(line)) {
        if (line == "ready") return;
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "detail" || name == "prop" || name == "scroll" || name == "menu") {
            std::string window;
            fields >> window;
            // The window's own line must come before its details, as at() throws std::out_of_range
            // for a name not yet stored.
            ReportedWindow& reported = windows_.at(window);
            if (name == "detail") {
                fields >> reported.style >> reported.exStyle >> reported.id >> reported.thread >> reported.classStyle >>
                    reported.clientLeft >> reported.clientTop >> reported.clientRight >> reported.clientBottom;
            } else if (name == "prop") {
                std::string key;
                fields >> key;
                // The key ends at the first blank: "prop props FensterlotProbe 42" stores 42 under
                // "FensterlotProbe".
                fields >> reported.properties[key];
            } else if (name == "scroll") {
                std::string bar;
                fields >> bar;
                auto& scroll = reported.scrollBars[bar];
                fields >> scroll.min >> scroll.max >> scroll.page >> scroll.pos;
            } else {
                fields >> reported.menuItems;
            }
            // Catches a missing or malformed number in any of the four detail kinds.
            if (!fields) throw std::runtime_error("fensterlot-win32-windows reported: " + line);
        } else if (name == "pid") {
            fields >> pid_;
        } else if (name == "path") {
            // Cuts off the five characters of "path " and keeps the rest whole, blanks included.
            path_ = line.substr(5);
        } else {
            ReportedWindow window;
            fields >> window.handle >> window.parent >> window.className >> window.left >> window.top >>
                window.right >> window.bottom;
            // Only one blank is dropped, so a text's own leading blanks survive.
            fields.get();  // the blank before the text
            std::getline(fields, window.text);
            windows_[name] = window;
        }
    }
    throw std::runtime_error("fensterlot-win32-windows never said it was ready");
}

}  // namespace fensterlot::testing
