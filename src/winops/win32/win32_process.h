// The process behind a task on Win32: its module name and program file, and the task and module lookups over them.
#pragma once

#include <optional>
#include <string>

#include "winops/records.h"

namespace winops::win32 {

// The program file of process `pid`, in full (QueryFullProcessImageNameW); empty when the
// process has gone or refuses to be asked.
std::string ProcessProgramPath(Htask pid);
// The module name of a program file: its file name without the folder and the last extension,
// its case kept ("C:\Windows\NOTEPAD.EXE" gives "NOTEPAD").
std::string ModuleNameOfPath(const std::string& path);
// The module name of process `pid`, from its program file, or where that is refused from the
// system's list of processes; nullopt when no such process runs.
std::optional<std::string> ProcessModuleName(Htask pid);

// TaskFindHandle and ModuleFindName where a task is a process id. Module names are not unique,
// so the module asked for right after a task's (its name compared as file names are, ignoring
// case) is that task's program; another module name is the first process of that name that lets
// its program file be read. The path comes in lower case: file names ignore case on Windows.
class Win32ProcessLookup {
public:
    // As TOOLHELP does, a record whose size field is not set is refused.
    bool TaskFindHandle(TaskEntry& entry, Htask task);
    bool ModuleFindName(ModuleEntry& entry, const std::string& module);

private:
    // The process TaskFindHandle found last, so that ModuleFindName names that same program.
    Htask lastTask_ = 0;
    std::string lastModule_;
};

}  // namespace winops::win32
