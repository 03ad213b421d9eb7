// What /proc tells of a process: its module name and program file, and TOOLHELP's task and module lookups over it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "winops/records.h"

namespace winops {

// The module name of process `pid`: its process name (/proc/PID/comm), which for a script is the
// script's, made whole where the kernel has cut it (FullProcessName); nullopt when no such
// process. Its program file (/proc/PID/exe; empty where access is refused), and the running
// process of a module name (the lowest pid of that name, the one started first; 0 when none runs).
std::optional<std::string> ProcessModuleName(Htask pid);
std::string ProcessProgramPath(Htask pid);
Htask FindProcessByModule(const std::string& module);

// A process name `name` as the kernel keeps it, made whole: the kernel cuts a name at 15 bytes, so
// a name of 15 becomes the base name of the first word of `commandLine` (its words each ended by a
// NUL, as /proc/PID/cmdline holds them) or else of the program file `program`, the first of them
// that begins with it and is longer; any other name stays as it is.
std::string FullProcessName(std::string_view name, std::string_view commandLine, std::string_view program);

// TaskFindHandle and ModuleFindName where a task is a process id. Module names are not unique, so
// the module asked for right after a task's is that task's program; another module name is the
// process of that name started first.
class ProcessLookup {
public:
    // As TOOLHELP does, a record whose size field is not set is refused.
    bool TaskFindHandle(TaskEntry& entry, Htask task);
    bool ModuleFindName(ModuleEntry& entry, const std::string& module);

private:
    // The process TaskFindHandle found last, so that ModuleFindName names that same program.
    Htask lastTask_ = 0;
    std::string lastModule_;
};

}  // namespace winops
