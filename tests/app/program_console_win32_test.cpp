// fensterlot.exe, a program without a console of its own, started from a console without standard handles: its answer to --version appears on that console.
#include <gtest/gtest.h>

#include <string>

#include "win32_child_process.h"
#include "winops/win32/windows_api.h"

#define FENSTERLOT_WIDE(text) L"" text

namespace {

using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::Quoted;

// A console of the test's own while it lives, its screen open for reading back; the test's output
// goes on to ctest through its pipes all the same. Its window shows on Wine's desktop until the
// console is given back.
class OwnConsole {
public:
    OwnConsole() {
        FreeConsole();
        if (!AllocConsole()) return;
        allocated_ = true;
        screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    ~OwnConsole() {
        if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
        if (allocated_) FreeConsole();
    }
    HANDLE screen() const { return screen_; }

private:
    bool allocated_ = false;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
};

TEST(FensterlotExe, writes_its_answer_to_the_console_it_was_started_from) {
    const OwnConsole console;
    ASSERT_NE(console.screen(), INVALID_HANDLE_VALUE) << "no console of the test's own";
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console.screen(), &before));

    std::wstring commandLine = Quoted(ProgramBesideThis(L"fensterlot.exe")) + L" --version";
    // No standard handles at all, as Windows starts a program without a console from one.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &info));
    const DWORD waited = WaitForSingleObject(info.hProcess, 20000);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    if (waited != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "fensterlot.exe did not end within 20 s";
    EXPECT_EQ(code, 0u);

    // The line the console's cursor stood on.
    std::wstring line(static_cast<std::size_t>(before.dwSize.X), L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console.screen(), line.data(), static_cast<DWORD>(line.size()),
                                            COORD{0, before.dwCursorPosition.Y}, &read));
    line.resize(read);
    EXPECT_EQ(line.rfind(L"fensterlot " FENSTERLOT_WIDE(FENSTERLOT_VERSION), 0), 0u) << fensterlot::testing::Utf8(line);
}

}  // namespace
