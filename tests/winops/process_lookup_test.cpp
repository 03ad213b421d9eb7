// TOOLHELP's task and module lookups over /proc: records whose size is not set are refused, a task's module names its program.
#include "winops/process_lookup.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace winops {
namespace {

TEST(ProcessLookup, module_after_its_task_names_that_tasks_program) {
    ProcessLookup lookup;
    TaskEntry task;
    task.dwSize = kTaskEntrySize;
    ASSERT_TRUE(lookup.TaskFindHandle(task, getpid()));
    EXPECT_EQ(task.hTask, getpid());
    EXPECT_EQ(task.szModule, ProcessModuleName(getpid()));
    ModuleEntry module;
    module.dwSize = kModuleEntrySize;
    ASSERT_TRUE(lookup.ModuleFindName(module, task.szModule));
    EXPECT_EQ(module.szModule, task.szModule);
    EXPECT_EQ(module.szExePath, std::filesystem::canonical("/proc/self/exe").string());
}

TEST(ProcessLookup, refuses_records_without_their_size_and_tasks_that_are_none) {
    ProcessLookup lookup;
    TaskEntry task;
    EXPECT_FALSE(lookup.TaskFindHandle(task, getpid()));  // dwSize not set
    task.dwSize = kTaskEntrySize;
    EXPECT_FALSE(lookup.TaskFindHandle(task, 0));
    EXPECT_FALSE(lookup.TaskFindHandle(task, -4));
    ModuleEntry module;
    EXPECT_FALSE(lookup.ModuleFindName(module, "init"));  // dwSize not set
    module.dwSize = kModuleEntrySize;
    EXPECT_FALSE(lookup.ModuleFindName(module, ""));
    EXPECT_FALSE(lookup.ModuleFindName(module, "no-such-program-runs"));
}

}  // namespace
}  // namespace winops
