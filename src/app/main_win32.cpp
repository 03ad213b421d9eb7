// fensterlot.exe's entry: wide arguments taken as UTF-8, and the answer to a command line printed where its starter reads it, though the program has no console of its own.
#include <string>
#include <string_view>
#include <vector>

#include "app/answer_output_win32.h"
#include "app/command_line.h"
#include "app/windows_run.h"
#include "winops/win32/win32_utf16.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> utf8;
    for (int i = 1; i < argc; ++i) utf8.push_back(winops::win32::Utf8FromWide(argv[i]));
    const std::vector<std::string_view> args(utf8.begin(), utf8.end());
    if (const auto answer = app::AnswerCommandLine(args)) return app::WriteAnswer(*answer);
    return app::RunWindows(nullptr);
}
