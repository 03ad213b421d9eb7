// The Win32 backend's module lookup: the task asked last names the program, names are compared as file names are.
#include <gtest/gtest.h>

#include <string>

#include "win32_backend_fixture.h"
#include "winops/win32/win32_process.h"

namespace winops::win32::testing {
namespace {

TEST_F(Win32BackendTest, a_module_is_found_by_its_name_in_any_case_and_refused_records_are_not_filled) {
    Win32TestWindows windows;
    const std::string path = ProcessProgramPath(static_cast<Htask>(windows.Pid()));
    ASSERT_EQ(path, windows.Path());
    // This test program's own task asked last: the helper's module is looked for by its name.
    TaskEntry own;
    own.dwSize = kTaskEntrySize;
    ASSERT_TRUE(ws_.TaskFindHandle(own, static_cast<Htask>(GetCurrentProcessId())));
    EXPECT_EQ(own.szModule, "win32_backend_tests");

    struct Case {
        const char* module;
        std::uint32_t size;
        bool found;
    };
    for (const Case& c : {Case{"fensterlot-win32-windows", kModuleEntrySize, true},
                          Case{"FENSTERLOT-Win32-Windows", kModuleEntrySize, true},
                          Case{"fensterlot-win32-windows", 0, false},
                          Case{"fensterlot-win32-window", kModuleEntrySize, false},
                          Case{"fensterlot-win32-windows.exe", kModuleEntrySize, false},
                          Case{"", kModuleEntrySize, false}}) {
        SCOPED_TRACE(std::string(c.module) + " " + std::to_string(c.size));
        ModuleEntry entry;
        entry.dwSize = c.size;
        EXPECT_EQ(ws_.ModuleFindName(entry, c.module), c.found);
        EXPECT_EQ(entry.szExePath.empty(), !c.found);
    }
    TaskEntry unsized;
    EXPECT_FALSE(ws_.TaskFindHandle(unsized, static_cast<Htask>(windows.Pid())));
    EXPECT_EQ(unsized.szModule, "");
}

std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A copy of the window maker in a folder of its own, removed again when it goes.
class CopiedProgram {
public:
    CopiedProgram() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"fensterlot-copy-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        path_ = folder_ + L"\\fensterlot-win32-windows.exe";
        copied_ = CopyFileW(fensterlot::testing::ProgramBesideThis(L"fensterlot-win32-windows.exe").c_str(),
                            path_.c_str(), FALSE) != FALSE;
    }
    CopiedProgram(const CopiedProgram&) = delete;
    CopiedProgram& operator=(const CopiedProgram&) = delete;
    ~CopiedProgram() {
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    bool copied() const { return copied_; }
    const std::wstring& path() const { return path_; }

private:
    std::wstring folder_;
    std::wstring path_;
    bool copied_ = false;
};

// The copy running, until its pid and "ready" have come.
Htask RunUntilReady(fensterlot::testing::Win32ChildProcess& child) {
    Htask pid = 0;
    for (std::string line; child.ReadLine(line) && line != "ready";)
        if (line.rfind("pid ", 0) == 0) pid = std::stoi(line.substr(4));
    return pid;
}

// The module asked right after a task is that task's program: two programs of the same module
// name in different folders are told apart by the task asked before.
TEST_F(Win32BackendTest, the_module_asked_after_a_task_is_that_tasks_program) {
    CopiedProgram copy;
    ASSERT_TRUE(copy.copied());
    Win32TestWindows original;
    fensterlot::testing::Win32ChildProcess copyRunning(fensterlot::testing::Quoted(copy.path()));
    const Htask copyTask = RunUntilReady(copyRunning);
    ASSERT_NE(copyTask, 0);
    const std::string copyPath = fensterlot::testing::Utf8(copy.path());
    ASSERT_EQ(ProcessProgramPath(copyTask), copyPath);

    for (const auto& [task, path] : {std::pair{copyTask, copyPath},
                                     std::pair{static_cast<Htask>(original.Pid()), original.Path()},
                                     std::pair{copyTask, copyPath}}) {
        SCOPED_TRACE(path);
        TaskEntry taskEntry;
        taskEntry.dwSize = kTaskEntrySize;
        ASSERT_TRUE(ws_.TaskFindHandle(taskEntry, task));
        EXPECT_EQ(taskEntry.szModule, "fensterlot-win32-windows");
        ModuleEntry module;
        module.dwSize = kModuleEntrySize;
        ASSERT_TRUE(ws_.ModuleFindName(module, taskEntry.szModule));
        EXPECT_EQ(module.szExePath, AsciiLower(path));
    }
}

}  // namespace
}  // namespace winops::win32::testing
