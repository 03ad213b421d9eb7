// Test-side support on Windows: another program run with pipes on its standard input and output.
#pragma once

#include "winops/win32/windows_api.h"

#include <string>

namespace fensterlot::testing {

// The Windows program and arguments of `commandLine` (Windows quoting), started with its standard
// input and output on pipes of ours and its standard error on ours. (Wine starts a Unix program
// too, but gives neither its handle nor our pipes to it: see x_pointer.h.) The destructor closes its input and waits up to 5 s for it to end,
// then ends it.
class Win32ChildProcess {
public:
    explicit Win32ChildProcess(const std::wstring& commandLine);
    Win32ChildProcess(const Win32ChildProcess&) = delete;
    Win32ChildProcess& operator=(const Win32ChildProcess&) = delete;
    ~Win32ChildProcess();

    bool Started() const { return process_ != nullptr; }
    DWORD Pid() const { return pid_; }
    // The next line of its output without the line end; false at the end of its output or after
    // `milliseconds` without a whole line.
    bool ReadLine(std::string& line, DWORD milliseconds = 20000);
    // Everything it writes until it closes its output, or what has come after `milliseconds`.
    std::string ReadAll(DWORD milliseconds = 20000);
    void CloseInput();
    // Its exit code once it has ended within `milliseconds`; -1 if it has not.
    long Wait(DWORD milliseconds = 20000);
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    HANDLE input_ = nullptr;   // our end of its standard input
    HANDLE output_ = nullptr;  // our end of its standard output
    std::string pending_;      // read but not yet given as a line
};

// `program` beside the running test program (the build puts every program in one folder).
std::wstring ProgramBesideThis(const std::wstring& program);
// A command line argument quoted for CommandLineToArgvW.
std::wstring Quoted(const std::wstring& argument);
// UTF-8 and UTF-16, by the program's own conversions (winops/win32/win32_utf16.h).
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// Runs a command to its end and gives its output (empty if it cannot start).
std::string CommandOutput(const std::wstring& commandLine, long* exitCode = nullptr);

// How a program run to its end ended: its exit code (-1 where it could not start or did not end
// within the time given, and was ended), and what it wrote to its standard output and error.
struct ProgramEnd {
    long exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a command with its standard input at its end and its standard output and error on pipes
// of their own, for at most `milliseconds`.
ProgramEnd RunToEnd(const std::wstring& commandLine, DWORD milliseconds = 20000);

}  // namespace fensterlot::testing
