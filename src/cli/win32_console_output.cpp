// The standard output and error of a Win32 console program as UTF-8 bytes, on a console and into pipes alike.
#include "cli/win32_console_output.h"

#include "winops/win32/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace cli {
namespace {

bool IsConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != FALSE;
}

}  // namespace

Utf8ConsoleOutput::Utf8ConsoleOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) {
        const UINT previous = GetConsoleOutputCP();
        if (previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) previousCodePage_ = previous;
    }
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (previousCodePage_ != 0) SetConsoleOutputCP(previousCodePage_);
}

}  // namespace cli
