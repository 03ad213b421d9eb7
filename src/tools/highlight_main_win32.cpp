// fensterlot-highlight's entry on Windows: wide arguments taken as UTF-8, the messages passed on as UTF-8.
#include <string>
#include <vector>

#include "cli/win32_console_output.h"
#include "tools/highlight_tool.h"
#include "winops/win32/win32_utf16.h"

int wmain(int argc, wchar_t** argv) {
    const cli::Utf8ConsoleOutput console;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(winops::win32::Utf8FromWide(argv[i]));
    return tools::RunHighlightTool(args);
}
