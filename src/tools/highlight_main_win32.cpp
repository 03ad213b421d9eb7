// fensterlot-highlight's entry on Windows: wide arguments taken as UTF-8, the messages passed on as UTF-8.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/win32_console_output.h"
#include "tools/highlight_tool.h"
#include "winops/win32/win32_utf16.h"

int wmain(int argc, wchar_t** argv) {
    const cli::Utf8ConsoleOutput console;
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) utf8.push_back(winops::win32::Utf8FromWide(argv[i]));
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    const int code = tools::RunHighlightTool(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
