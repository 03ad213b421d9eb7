// Running another program with pipes, from a Windows test.
#include "win32_child_process.h"

#include <thread>
#include <vector>

#include "winops/win32/win32_utf16.h"

namespace fensterlot::testing {
namespace {

// A pipe whose one end the child inherits.
bool MakePipe(HANDLE& read, HANDLE& write, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) return false;
    // CreatePipe made both ends inheritable, so ours is taken out again. A child that inherited
    // the writing end of its own input would never read the end of that input, even after we close
    // ours.
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

void CloseIfOpen(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    // Cleared so that a second call does nothing: CloseInput may be called by the test and again
    // by the destructor.
    handle = nullptr;
}

// Everything that comes through a pipe until its writers have closed it.
std::string ReadToTheEnd(HANDLE pipe) {
    std::string all;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) && read > 0) all.append(chunk, read);
    return all;
}

}  // namespace

// A failure on the way leaves process_ null, which Started() reports; pipe ends of ours that were
// already made are closed by the destructor.
Win32ChildProcess::Win32ChildProcess(const std::wstring& commandLine) {
    HANDLE childInput = nullptr, childOutput = nullptr;
    if (!MakePipe(childInput, input_, true)) return;
    if (!MakePipe(output_, childOutput, false)) {
        CloseHandle(childInput);
        return;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // With this flag all three handles are taken from startup, so the standard error has to be
    // named as well, though it is just our own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line it is given, so it gets a copy of its own
    // that ends in a null.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        process_ = info.hProcess;
        pid_ = info.dwProcessId;
        CloseHandle(info.hThread);
    }
    // The child has its own copies by now. While we held its output's writing end, PeekNamedPipe
    // would never fail and the end of the output would go unnoticed.
    CloseHandle(childInput);
    CloseHandle(childOutput);
}

Win32ChildProcess::~Win32ChildProcess() {
    // The input is closed before the wait, so that a program that reads until the end of its input
    // can finish by itself.
    CloseInput();
    if (process_ && Wait(5000) == -1) Kill();
    CloseIfOpen(output_);
    CloseIfOpen(process_);
}

bool Win32ChildProcess::ReadLine(std::string& line, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            line = pending_.substr(0, end);
            // A Windows line end leaves its '\r' behind: "ab\r\n" is given as "ab".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            pending_.erase(0, end + 1);
            return true;
        }
        DWORD available = 0;
        // ReadFile would block on an empty pipe and overrun the limit, so the pipe is only asked
        // how much it holds, and then no more than that is read. At the end of the output, text
        // without a newline stays in pending_, where ReadAll finds it.
        if (!output_ || !PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) return false;
        if (available == 0) {
            if (GetTickCount64() >= deadline) return false;
            Sleep(10);
            continue;
        }
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!ReadFile(output_, chunk.data(), available, &read, nullptr) || read == 0) return false;
        pending_.append(chunk, 0, read);
    }
}

std::string Win32ChildProcess::ReadAll(DWORD milliseconds) {
    // What ReadLine read past its last line comes first, so that mixing the two calls loses
    // nothing and keeps the order.
    std::string all = std::move(pending_);
    pending_.clear();
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    // PeekNamedPipe fails once every writer has closed the pipe: its end.
    for (DWORD available = 0; output_ && PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr);) {
        if (available == 0) {
            if (GetTickCount64() >= deadline) break;
            Sleep(10);
            continue;
        }
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!ReadFile(output_, chunk.data(), available, &read, nullptr) || read == 0) break;
        all.append(chunk, 0, read);
    }
    return all;
}

void Win32ChildProcess::CloseInput() { CloseIfOpen(input_); }

long Win32ChildProcess::Wait(DWORD milliseconds) {
    if (!process_ || WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<long>(code);
}

void Win32ChildProcess::Kill() {
    if (!process_) return;
    TerminateProcess(process_, 1);
    // TerminateProcess only starts the ending, so this waits up to 5 s for the process to be gone.
    WaitForSingleObject(process_, 5000);
}

std::wstring ProgramBesideThis(const std::wstring& program) {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW gives the length without the null, which cuts the buffer down to the path
    // itself.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    // The separator is kept: C:\t\a.exe and b.exe give C:\t\b.exe. Without a separator, npos + 1
    // is 0 and the program's name stands alone.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + program;
}

std::wstring Quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            // Held back until the next character shows whether they stand before a quote. One
            // backslash and a quote become three backslashes and the quote.
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped; elsewhere they stand.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring Wide(const std::string& utf8) { return winops::win32::WideFromUtf8(utf8); }

std::string Utf8(const std::wstring& wide) { return winops::win32::Utf8FromWide(wide); }

std::string CommandOutput(const std::wstring& commandLine, long* exitCode) {
    Win32ChildProcess child(commandLine);
    if (!child.Started()) {
        if (exitCode) *exitCode = -1;
        return {};
    }
    child.CloseInput();
    // The output is read before the wait, since a program blocked on a full pipe would not end.
    // Reading and waiting each have their own default limit of 20 s.
    std::string out = child.ReadAll();
    const long code = child.Wait();
    if (exitCode) *exitCode = code;
    return out;
}

ProgramEnd RunToEnd(const std::wstring& commandLine, DWORD milliseconds) {
    ProgramEnd end;
    HANDLE input = nullptr, childInput = nullptr, out = nullptr, childOut = nullptr, err = nullptr, childErr = nullptr;
    if (!MakePipe(childInput, input, true) || !MakePipe(out, childOut, false) || !MakePipe(err, childErr, false)) {
        // The pipes are made in turn and the first failure stops the rest, so some handles may
        // still be null; CloseIfOpen passes over those.
        for (HANDLE* handle : {&input, &childInput, &out, &childOut, &err, &childErr}) CloseIfOpen(*handle);
        return end;
    }
    CloseIfOpen(input);  // the program reads the end of its input at once
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    const bool started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info) != FALSE;
    // Closed whether or not the program started, and before the readers run: ReadToTheEnd returns
    // only once no writer is left, our own copies included.
    for (HANDLE* handle : {&childInput, &childOut, &childErr}) CloseIfOpen(*handle);
    if (started) {
        // Both pipes are read at once, so that neither fills up while the program writes the other.
        std::thread outReader([&] { end.out = ReadToTheEnd(out); });
        std::thread errReader([&] { end.err = ReadToTheEnd(err); });
        if (WaitForSingleObject(info.hProcess, milliseconds) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(info.hProcess, &code);
            end.exitCode = static_cast<long>(code);
        } else {
            // The exit code 1 given here is not reported: end.exitCode keeps its -1, which marks
            // the program as ended by us.
            TerminateProcess(info.hProcess, 1);
            WaitForSingleObject(info.hProcess, 5000);
        }
        // The readers write into end.out and end.err, so both have to finish before the pipes are
        // closed and end is returned.
        outReader.join();
        errReader.join();
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    CloseIfOpen(out);
    CloseIfOpen(err);
    return end;
}

}  // namespace fensterlot::testing
