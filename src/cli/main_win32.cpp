// fensterlot-info on Windows: the particulars and the window tree of Win32 windows, for scripts and consoles.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/info_run.h"
#include "cli/win32_console_output.h"
#include "winops/win32/win32_utf16.h"

int wmain(int argc, wchar_t** argv) {
    const cli::Utf8ConsoleOutput console;
    // The arguments as Windows gives them, in UTF-16, read as the command line's code reads: UTF-8.
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) utf8.push_back(winops::win32::Utf8FromWide(argv[i]));
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    const int code = cli::RunInfo(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
