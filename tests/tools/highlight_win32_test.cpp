// fensterlot-highlight.exe run as a program under Wine: its arguments, its end on time, and its end on Ctrl+C.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win32_child_process.h"
#include "win32_test_windows.h"
#include "winops/win32/windows_api.h"

namespace {

using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::Quoted;
using fensterlot::testing::Wide;
using fensterlot::testing::Win32TestWindows;

// The tool running with those arguments, on this program's console, its standard output and error
// together in one pipe of ours.
class Tool {
public:
    explicit Tool(const std::vector<std::string>& arguments) {
        std::wstring commandLine = Quoted(ProgramBesideThis(L"fensterlot-highlight.exe"));
        for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&output_, &write, &inherit, 0)) return;
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = write;
        startup.hStdError = write;
        PROCESS_INFORMATION info{};
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
        line.push_back(L'\0');
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &info)) {
            process_ = info.hProcess;
            pid_ = info.dwProcessId;
            CloseHandle(info.hThread);
        }
        CloseHandle(write);
    }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;
    ~Tool() {
        if (process_) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
            CloseHandle(process_);
        }
        if (output_) CloseHandle(output_);
    }

    DWORD Pid() const { return pid_; }

    // Its exit code once it has ended.
    std::optional<long> ExitCode() const {
        DWORD code = 0;
        if (!process_ || WaitForSingleObject(process_, 0) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_, &code))
            return std::nullopt;
        return static_cast<long>(code);
    }

    // Its exit code once it has ended within 20 s (-1 if it has not), and everything it wrote.
    long Wait(std::string& text) {
        if (!process_ || WaitForSingleObject(process_, 20000) != WAIT_OBJECT_0) return -1;
        char chunk[1024];
        DWORD read = 0;
        while (ReadFile(output_, chunk, sizeof chunk, &read, nullptr) && read > 0) text.append(chunk, read);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return static_cast<long>(code);
    }

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HANDLE output_ = nullptr;
};

// The wrong calls, the same in every program, are in tests/cli/program_calls_win32_test.cpp.
TEST(HighlightWin32, refuses_what_is_no_window_in_one_line) {
    Win32TestWindows gone;
    const std::string goneTop = std::to_string(gone.Id("top"));
    gone.Stop();
    for (const std::string& handle : {goneTop, std::string("0")}) {
        SCOPED_TRACE(handle);
        Tool tool({handle});
        std::string text;
        EXPECT_EQ(tool.Wait(text), 1);
        EXPECT_EQ(text, "fensterlot-highlight: kein Fenster mit dem Handle »" + handle + "«\n");
    }
}

TEST(HighlightWin32, outlines_a_window_for_the_time_given_and_ends_by_itself) {
    Win32TestWindows windows;
    for (const char* seconds : {"0", "0.3"}) {
        SCOPED_TRACE(seconds);
        Tool tool({std::to_string(windows.Id("child")), seconds});
        std::string text;
        EXPECT_EQ(tool.Wait(text), 0);
        EXPECT_EQ(text, "");
    }
}

// Ctrl+Break while the outline shows ends the wait: the tool takes the outline away and ends as
// it does on time, with exit code 0.
// A console of this test program's own while it lives: Wine's console for a program started from
// a Unix shell takes no requests to end. The tool started meanwhile shares it. A Ctrl+C on it
// reaches this program too, whose handler passes over it.
class OwnConsole {
public:
    OwnConsole() {
        FreeConsole();
        made_ = AllocConsole() != FALSE;
        SetConsoleCtrlHandler(PassOver, TRUE);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    ~OwnConsole() {
        SetConsoleCtrlHandler(PassOver, FALSE);
        if (made_) FreeConsole();
    }
    bool made() const { return made_; }

private:
    static BOOL WINAPI PassOver(DWORD) { return TRUE; }
    bool made_ = false;
};

// Opens the tool's named event `what` of ConsoleEndRequest once it exists; null if the tool ends
// first or after 20 s.
HANDLE OpenToolEvent(const wchar_t* what, const Tool& tool) {
    const std::wstring name = std::wstring(L"fensterlot-console-") + what + L"-" + std::to_wstring(tool.Pid());
    for (int tries = 0; tries < 2000 && !tool.ExitCode(); ++tries) {
        if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name.c_str())) return event;
        Sleep(10);
    }
    return nullptr;
}

// What the tool is doing, for a failure's message.
std::string State(const Tool& tool) {
    const std::optional<long> code = tool.ExitCode();
    return code ? "the tool ended with exit code " + std::to_string(*code) : "the tool still runs";
}

// Ctrl+C while the outline shows ends the wait: the tool takes the outline away and ends as it
// does on time, with exit code 0, the request having come through its own handler (Wine's default
// handling would end it with exit code 0 too, without the event). Wine generates no Ctrl+Break
// (GenerateConsoleCtrlEvent refuses it); the tool takes both alike.
// Wine delivers Ctrl+C as a Unix signal whose handler starts the handler's thread; landing while
// the tool's thread is inside the C library's allocator, as it is while Wine handles the X events
// of the outline's windows, it corrupts that heap and the tool hangs. So the Ctrl+C comes a while
// after the tool came to its wait, once those events are handled (WaitForInputIdle cannot tell:
// it answers at once for a console program).
TEST(HighlightWin32, ctrl_c_ends_the_wait_early) {
    const OwnConsole console;
    ASSERT_TRUE(console.made());
    Win32TestWindows windows;
    Tool tool({std::to_string(windows.Id("top")), "3600"});
    // The tool catches requests to end once the second of its events exists.
    const HANDLE requested = OpenToolEvent(L"end", tool);
    const HANDLE finished = OpenToolEvent(L"finished", tool);
    ASSERT_NE(finished, nullptr) << "the tool never came to its wait: " << State(tool);
    CloseHandle(finished);
    ASSERT_NE(requested, nullptr);
    EXPECT_EQ(WaitForSingleObject(requested, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    Sleep(1000);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    std::string text;
    EXPECT_EQ(tool.Wait(text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(WaitForSingleObject(requested, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "the tool's handler never ran";
    CloseHandle(requested);
}

}  // namespace
