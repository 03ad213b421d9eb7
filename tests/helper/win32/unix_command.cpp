// Running a Unix command under Wine and reading its output back from a file.
#include "unix_command.h"

#include <atomic>
#include <vector>

#include "win32_child_process.h"
#include "winops/win32/windows_api.h"

namespace fensterlot::testing {
namespace {

// The output file's name, unique to this process and this call.
std::string OutputName() {
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for calls within one program. In process 312 the first two names end in "-312-0" and
    // "-312-1". The counter is atomic, so calls from several threads also get different names.
    static std::atomic<unsigned> calls{0};
    return "fensterlot-unix-command-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(calls++);
}

// Removes the file when it goes.
class RemovedFile {
public:
    explicit RemovedFile(std::wstring path) : path_(std::move(path)) {}
    RemovedFile(const RemovedFile&) = delete;
    RemovedFile& operator=(const RemovedFile&) = delete;
    ~RemovedFile() { DeleteFileW(path_.c_str()); }
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

std::optional<std::string> FileContent(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) content.append(chunk, read);
    CloseHandle(file);
    return content;
}

}  // namespace

std::optional<std::string> UnixCommandOutput(const std::string& shellCommand, unsigned milliseconds) {
    const std::string name = OutputName();
    const std::string unixPath = "/tmp/" + name;
    // Both guards exist before the command starts, so every return below, early or not, tries to
    // delete both names. A name that was never made just lets DeleteFileW fail, which is ignored.
    const RemovedFile done(L"Z:\\tmp\\" + Wide(name));
    const RemovedFile partial(done.path() + L".part");
    // Only a command that ends well gives its output its final name.
    const std::string script = "exec 2>/dev/null </dev/null; (" + shellCommand + ") >'" + unixPath + ".part' && mv '" +
                               unixPath + ".part' '" + unixPath + "'";
    // Quoted makes the whole script one argument, so that sh takes it all as the text for -c,
    // blanks and quotes included.
    std::wstring line = L"/bin/sh -c " + Quoted(Wide(script));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so it gets a writable copy with its own
    // terminating null.
    std::vector<wchar_t> text(line.begin(), line.end());
    text.push_back(L'\0');
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return std::nullopt;
    // A Unix program started under Wine may leave these null, hence the checks.
    if (info.hProcess) CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    // The final name appears only through the mv, after the output has been written in full, so
    // finding it means the content is complete. A failing command never makes it and is noticed
    // only at the deadline: with the default, even one that fails at once takes 20 s here.
    while (GetFileAttributesW(done.path().c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() >= deadline) return std::nullopt;
        Sleep(10);
    }
    return FileContent(done.path());
}

}  // namespace fensterlot::testing
