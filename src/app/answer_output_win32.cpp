// The answer to fensterlot.exe's command line, printed by a Win32 program that has no console of its own.
#include "app/answer_output_win32.h"

#include <optional>
#include <string>
#include <string_view>

#include "winops/win32/win32_utf16.h"
#include "winops/win32/windows_api.h"

namespace app {
namespace {

bool Given(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The console of the program that started this one, attached to and open for writing while the
// object lives; output() is no handle where there is none. (Wine attaches such a program to its
// starter's console from the start: there the attaching fails, and the console is at hand.)
class StarterConsole {
public:
    StarterConsole()
        : attached_(AttachConsole(ATTACH_PARENT_PROCESS) != FALSE),
          output_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr)) {}
    StarterConsole(const StarterConsole&) = delete;
    StarterConsole& operator=(const StarterConsole&) = delete;
    ~StarterConsole() {
        if (Given(output_)) CloseHandle(output_);
        if (attached_) FreeConsole();
    }
    HANDLE output() const { return output_; }

private:
    bool attached_;
    HANDLE output_;
};

// Writes UTF-8 text whole: onto a console as UTF-16, into anything else as the bytes.
bool WriteText(HANDLE handle, std::string_view text) {
    if (text.empty()) return true;
    if (!Given(handle)) return false;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = winops::win32::WideFromUtf8(text);
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != FALSE &&
               written == wide.size();
    }
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
           written == text.size();
}

}  // namespace

int WriteAnswer(const CallAnswer& answer) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    std::optional<StarterConsole> console;
    if (!Given(out) || !Given(err)) {
        console.emplace();
        if (!Given(out)) out = console->output();
        if (!Given(err)) err = console->output();
    }
    const bool shown = WriteText(out, answer.out);
    WriteText(err, answer.err);
    return answer.exitCode == cli::kExitOk && !shown ? cli::kExitNoWindow : answer.exitCode;
}

}  // namespace app
