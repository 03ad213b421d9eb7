// What /proc tells of a process: its module name and program file, and TOOLHELP's task and module lookups over it.
#pragma once

#include <optional>
#include <string>

#include "winops/records.h"

namespace winops {

// The module name of process `pid` (/proc/PID/comm; nullopt when no such process), its program
// file (/proc/PID/exe; empty where access is refused), and the running process of a module name
// (the lowest pid of that name, the one started first; 0 when none runs).
std::optional<std::string> ProcessModuleName(Htask pid);
std::string ProcessProgramPath(Htask pid);
Htask FindProcessByModule(const std::string& module);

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
