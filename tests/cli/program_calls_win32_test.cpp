// The command lines of fensterlot.exe, fensterlot-info.exe and fensterlot-highlight.exe, each run as a program under Wine: the same answers as on Linux, fensterlot.exe's too, though it has no console of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_call_cases.h"
#include "win32_child_process.h"
#include "winops/win32/windows_api.h"

#define FENSTERLOT_WIDE(text) L"" text
#define FENSTERLOT_WIDE_VERSION FENSTERLOT_WIDE(FENSTERLOT_VERSION)

namespace {

using fensterlot::testing::Call;
using fensterlot::testing::CallCase;
using fensterlot::testing::ExpectAnswer;
using fensterlot::testing::kProgramNames;
using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::Quoted;
using fensterlot::testing::Wide;

class ProgramCallsWin32 : public testing::TestWithParam<CallCase> {};

TEST_P(ProgramCallsWin32, every_program_answers_alike) {
    const CallCase& c = GetParam();
    for (std::size_t i = 0; i < kProgramNames.size(); ++i) {
        if (!c.calls[i]) continue;
        SCOPED_TRACE(kProgramNames[i]);
        std::wstring commandLine = Quoted(ProgramBesideThis(Wide(kProgramNames[i] + ".exe")));
        for (const std::string& argument : c.calls[i]->arguments) commandLine += L" " + Quoted(Wide(argument));
        const fensterlot::testing::ProgramEnd end = fensterlot::testing::RunToEnd(commandLine);
        ASSERT_NE(end.exitCode, -1) << "the program did not start, or did not end within 20 s";
        ExpectAnswer(c, kProgramNames[i], *c.calls[i], end.exitCode, end.out, end.err);
    }
}

// fensterlot.exe is a program without a console: started from a console without standard
// handles of its own, as a console starts such a program, it writes its answer there.
TEST(FensterlotExe, writes_its_answer_to_the_console_it_was_started_from) {
    // A console of the test's own, whose screen the test reads back; its output goes on to ctest
    // through its pipes all the same.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &before));

    std::wstring commandLine = Quoted(ProgramBesideThis(L"fensterlot.exe")) + L" --version";
    // No standard handles at all, as Windows starts a program without a console from one.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0) << "fensterlot.exe did not end within 20 s";
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(code, 0u);

    std::wstring line(static_cast<std::size_t>(before.dwSize.X), L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()),
                                            COORD{0, before.dwCursorPosition.Y}, &read));
    CloseHandle(screen);
    FreeConsole();
    line.resize(read);
    EXPECT_EQ(line.rfind(L"fensterlot " FENSTERLOT_WIDE_VERSION, 0), 0u) << fensterlot::testing::Utf8(line);
}

std::vector<CallCase> CallsOnWindows() {
    std::vector<CallCase> cases = fensterlot::testing::CallsWithoutWindowSystem();
    cases.push_back(CallCase{"no_such_window", {}, 1, "", false,
                             {std::nullopt, Call{{"window", "0x7ffffff0"}, "kein Fenster mit dem Handle »0x7ffffff0«"},
                              Call{{"0x7ffffff0", "1"}, "kein Fenster mit dem Handle »0x7ffffff0«"}}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCallsWin32, testing::ValuesIn(CallsOnWindows()),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

}  // namespace
