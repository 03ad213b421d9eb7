// What /proc tells of a process: its module name and program file, and TOOLHELP's task and module lookups over it.
#include "winops/process_lookup.h"

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

namespace winops {
namespace {

// Answers process questions from /proc on each call, reading "comm" for the name and the "exe"
// link for the program file. The task and module lookups build on these reads, and ProcessLookup
// keeps the last task found so that a following ModuleFindName can settle on the same process
// among several of one name.
std::filesystem::path ProcEntry(Htask pid, const char* name) {
    return std::filesystem::path("/proc") / std::to_string(pid) / name;
}

// A directory listing, closed when it goes.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The kernel keeps a process name of at most 15 bytes (TASK_COMM_LEN, 16 with its NUL).
constexpr std::size_t kKernelNameLength = 15;
// Of the command line, as much as a first word that is a file's path can take.
constexpr std::size_t kFirstWordLength = 4096;

// A file name's last part: what follows its last slash.
std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The first word of a process's command line, up to its NUL; empty where there is none to read.
std::string FirstCommandLineWord(Htask pid) {
    std::ifstream cmdline(ProcEntry(pid, "cmdline"), std::ios::binary);
    std::string word(kFirstWordLength, '\0');
    cmdline.read(word.data(), static_cast<std::streamsize>(word.size()));
    word.resize(static_cast<std::size_t>(cmdline.gcount()));
    return word.substr(0, word.find('\0'));
}

}  // namespace

std::string FullProcessName(std::string_view name, std::string_view commandLine, std::string_view program) {
    if (name.size() != kKernelNameLength) return std::string(name);
    const std::string_view firstWord = commandLine.substr(0, commandLine.find('\0'));
    for (const std::string_view candidate : {BaseName(firstWord), BaseName(program)})
        if (candidate.size() > name.size() && candidate.starts_with(name)) return std::string(candidate);
    return std::string(name);
}

std::optional<std::string> ProcessModuleName(Htask pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream comm(ProcEntry(pid, "comm"));
    if (!comm) return std::nullopt;
    std::string name;
    if (!std::getline(comm, name)) return std::nullopt;
    // Only a name of the full length may have been cut; the command line and the program file are
    // read only then.
    if (name.size() != kKernelNameLength) return name;
    return FullProcessName(name, FirstCommandLineWord(pid), ProcessProgramPath(pid));
}

std::string ProcessProgramPath(Htask pid) {
    if (pid <= 0) return {};
    std::error_code error;
    // The overload with an error code returns an error instead of throwing when the link cannot be
    // read.
    std::filesystem::path target = std::filesystem::read_symlink(ProcEntry(pid, "exe"), error);
    return error ? std::string() : target.string();
}

Htask FindProcessByModule(const std::string& module) {
    std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc) return 0;
    Htask found = 0;
    while (const dirent* entry = readdir(proc.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Skips entries that are not wholly digits, such as "self"; the upper bound keeps the cast
        // to Htask lossless.
        if (end == entry->d_name || *end != '\0' || pid <= 0 || pid > 0x7FFFFFFF) continue;
        // A process may end after readdir listed it; it then has no name and is passed over.
        const auto name = ProcessModuleName(static_cast<Htask>(pid));
        // The lowest pid of that name: the program started first.
        if (name && *name == module && (found == 0 || pid < found)) found = static_cast<Htask>(pid);
    }
    return found;
}

bool ProcessLookup::TaskFindHandle(TaskEntry& entry, Htask task) {
    if (entry.dwSize != kTaskEntrySize || task <= 0) return false;
    auto module = ProcessModuleName(task);
    if (!module) return false;
    entry.hTask = task;
    entry.szModule = *module;
    // Reached only on success, so a failed lookup leaves the earlier task remembered.
    lastTask_ = task;
    lastModule_ = *module;
    return true;
}

bool ProcessLookup::ModuleFindName(ModuleEntry& entry, const std::string& module) {
    if (entry.dwSize != kModuleEntrySize || module.empty()) return false;
    Htask pid = 0;
    // The name is read afresh because the remembered process may have ended since. With pids 100
    // and 200 of one name, a module lookup after task 200 gives 200, where the search alone would
    // give 100.
    if (lastTask_ != 0 && module == lastModule_ && ProcessModuleName(lastTask_) == module) pid = lastTask_;
    if (pid == 0) pid = FindProcessByModule(module);
    if (pid == 0) return false;
    entry.szModule = module;
    // The path may be empty though the lookup succeeds.
    entry.szExePath = ProcessProgramPath(pid);
    return true;
}

}  // namespace winops
