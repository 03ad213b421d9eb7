// The process that owns a window, its program file and module name, and TOOLHELP's lookups over them.
#include "winops/win32/win32_process.h"

#include "winops/win32/windows_api.h"

#include <tlhelp32.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "winops/win32/win32_handles.h"
#include "winops/win32/win32_queries.h"
#include "winops/win32/win32_utf16.h"

namespace winops::win32 {
namespace {

// A kernel handle, closed when it goes.
struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// The longest path Windows knows, in UTF-16 units with the NUL.
constexpr DWORD kLongestPath = 32768;

bool SameFileName(const std::string& a, const std::string& b) {
    const std::wstring wa = WideFromUtf8(a), wb = WideFromUtf8(b);
    return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

std::string LowerCase(const std::string& text) {
    std::wstring wide = WideFromUtf8(text);
    if (!wide.empty()) CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8FromWide(wide);
}

// Calls `visit` with each running process's id and program file name (without folder) until it
// gives true.
void ForEachProcess(const std::function<bool(DWORD pid, const std::string& exeFile)>& visit) {
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    for (BOOL more = Process32FirstW(snapshot.get(), &process); more; more = Process32NextW(snapshot.get(), &process)) {
        if (visit(process.th32ProcessID, Utf8FromWide(process.szExeFile))) return;
    }
}

}  // namespace

Htask QueryWindowTask(Hwnd hwnd) {
    DWORD pid = 0;
    if (hwnd == 0 || GetWindowThreadProcessId(ToHWND(hwnd), &pid) == 0) return 0;
    return pid <= INT32_MAX ? static_cast<Htask>(pid) : 0;
}

std::string ProcessProgramPath(Htask pid) {
    if (pid <= 0) return {};
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process) return {};
    // A process that has ended stays openable while anyone holds a handle to it.
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process.get(), &exitCode) || exitCode != STILL_ACTIVE) return {};
    std::wstring path(kLongestPath, L'\0');
    DWORD length = kLongestPath;
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return {};
    path.resize(length);
    return Utf8FromWide(path);
}

std::string ModuleNameOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::optional<std::string> ProcessModuleName(Htask pid) {
    if (pid <= 0) return std::nullopt;
    if (const std::string path = ProcessProgramPath(pid); !path.empty()) return ModuleNameOfPath(path);
    // Refused (a system process, another user's): the list of processes still names its file.
    std::optional<std::string> name;
    ForEachProcess([&](DWORD id, const std::string& exeFile) {
        if (id != static_cast<DWORD>(pid)) return false;
        name = ModuleNameOfPath(exeFile);
        return true;
    });
    return name;
}

bool Win32ProcessLookup::TaskFindHandle(TaskEntry& entry, Htask task) {
    if (entry.dwSize != kTaskEntrySize || task <= 0) return false;
    std::optional<std::string> module = ProcessModuleName(task);
    if (!module) return false;
    entry.hTask = task;
    entry.szModule = *module;
    lastTask_ = task;
    lastModule_ = std::move(*module);
    return true;
}

bool Win32ProcessLookup::ModuleFindName(ModuleEntry& entry, const std::string& module) {
    if (entry.dwSize != kModuleEntrySize || module.empty()) return false;
    std::string path;
    const bool lastTasks = lastTask_ != 0 && SameFileName(module, lastModule_);
    if (const auto running = lastTasks ? ProcessModuleName(lastTask_) : std::nullopt;
        running && SameFileName(*running, module)) {
        // The task asked last, still running the same program: its path, or none if refused.
        path = ProcessProgramPath(lastTask_);
    } else {
        ForEachProcess([&](DWORD pid, const std::string& exeFile) {
            if (!SameFileName(ModuleNameOfPath(exeFile), module) || pid > INT32_MAX) return false;
            path = ProcessProgramPath(static_cast<Htask>(pid));
            return !path.empty();
        });
    }
    if (path.empty()) return false;
    entry.szModule = module;
    entry.szExePath = LowerCase(path);
    return true;
}

}  // namespace winops::win32
