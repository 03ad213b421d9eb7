// TOOLHELP's task and module lookups over /proc: records whose size is not set are refused, a task's module names its
// program, a name the kernel cut is made whole.
#include "winops/process_lookup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

extern char** environ;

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

using namespace std::string_view_literals;

struct NameCase {
    std::string_view label;
    std::string_view name;         // /proc/PID/comm
    std::string_view commandLine;  // /proc/PID/cmdline
    std::string_view program;      // /proc/PID/exe's target
    std::string_view full;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name << " / " << c.program; }
};

class FullProcessNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FullProcessNameTest, takes_the_whole_name_only_where_the_kernel_cut_it) {
    const NameCase& c = GetParam();
    EXPECT_EQ(FullProcessName(c.name, c.commandLine, c.program), c.full);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FullProcessNameTest,
    ::testing::Values(
        // Shorter than 15: never cut, whatever the command line says.
        NameCase{"short_name", "xterm", "/usr/bin/xterm-extra\0-e\0sh\0"sv, "/usr/bin/xterm-extra", "xterm"},
        NameCase{"short_name_of_a_symlink", "wish", "/usr/bin/wish\0./fenster.tcl\0"sv, "/usr/bin/wish8.6", "wish"},
        // Cut: the command line's first word, by its base name.
        NameCase{"cut_name_from_the_first_word", "gnome-terminal-", "/usr/libexec/gnome-terminal-server\0"sv,
                 "/usr/libexec/gnome-terminal-server", "gnome-terminal-server"},
        NameCase{"cut_name_from_a_relative_first_word", "xlogo-mit-sehr-",
                 "./xlogo-mit-sehr-langem-namen\0-fg\0red\0"sv, "/usr/bin/xlogo", "xlogo-mit-sehr-langem-namen"},
        NameCase{"cut_name_from_a_single_word", "xlogo-mit-sehr-", "xlogo-mit-sehr-langem-namen"sv, "",
                 "xlogo-mit-sehr-langem-namen"},
        // The first word names something else (exec -a, a name set by the program): the program file.
        NameCase{"cut_name_from_the_program_file", "xlogo-mit-sehr-", "anders\0"sv,
                 "/tmp/x/xlogo-mit-sehr-langem-namen", "xlogo-mit-sehr-langem-namen"},
        // The first word wins over the program file where both begin with the name.
        NameCase{"first_word_before_program_file", "xlogo-mit-sehr-", "/a/xlogo-mit-sehr-lang\0"sv,
                 "/b/xlogo-mit-sehr-langem-namen", "xlogo-mit-sehr-lang"},
        // Neither begins with it: the 15 characters stay, as for a script of a long name.
        NameCase{"script_of_a_long_name", "skript-mit-lang", "/usr/bin/wish8.6\0./skript-mit-langem-namen\0"sv,
                 "/usr/bin/wish8.6", "skript-mit-lang"},
        NameCase{"kernel_thread", "kworker/0:1-eve", ""sv, "", "kworker/0:1-eve"},
        // Exactly 15, not cut: a first word of that very name adds nothing.
        NameCase{"fifteen_characters_uncut", "fenster15zeichn", "/usr/bin/fenster15zeichn\0"sv,
                 "/usr/bin/fenster15zeichn", "fenster15zeichn"},
        // Only a word's start: the name must be its beginning, not any part of it.
        NameCase{"name_inside_a_word", "mit-sehr-langem", "/usr/bin/xlogo-mit-sehr-langem-namen\0"sv,
                 "/usr/bin/xlogo-mit-sehr-langem-namen", "mit-sehr-langem"},
        NameCase{"empty_base_names", "xlogo-mit-sehr-", "/usr/bin/\0"sv, "/", "xlogo-mit-sehr-"}),
    [](const auto& info) { return std::string(info.param.label); });

// A program started from `path` with `argv0` as its first command-line word, ended by the destructor.
class StartedProcess {
public:
    StartedProcess(const std::string& path, const std::string& argv0) {
        std::string first = argv0, seconds = "30";
        char* argv[] = {first.data(), seconds.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
    ~StartedProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// sleep(1) started under a long name, as a symbolic link and as a copy, with and without that name
// as its first word (exec -a): the module is the whole name wherever the command line or the
// program file still holds it.
TEST(ProcessLookup, a_process_started_under_a_long_name_has_that_whole_name_as_its_module) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fensterlot-process-names-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string longName = "xlogo-mit-sehr-langem-namen";
    const std::filesystem::path link = folder / "link" / longName;
    const std::filesystem::path copy = folder / "copy" / longName;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_directories(copy.parent_path());
    const std::filesystem::path sleep = std::filesystem::canonical("/bin/sleep");
    std::filesystem::create_symlink(sleep, link);
    std::filesystem::copy_file(sleep, copy);
    struct Case {
        std::filesystem::path path;
        std::string argv0;
        std::string module;
        std::string programPath;
    };
    for (const Case& c :
         {Case{link, link.string(), longName, sleep.string()}, Case{copy, "anders", longName, copy.string()},
          Case{link, "anders", longName.substr(0, 15), sleep.string()}}) {
        SCOPED_TRACE(c.path.string() + " as " + c.argv0);
        const StartedProcess process(c.path.string(), c.argv0);
        ASSERT_GT(process.pid(), 0) << "cannot start " << c.path;
        EXPECT_EQ(ProcessModuleName(process.pid()), c.module);
        EXPECT_EQ(ProcessProgramPath(process.pid()), c.programPath);
        ProcessLookup lookup;
        TaskEntry task;
        task.dwSize = kTaskEntrySize;
        ASSERT_TRUE(lookup.TaskFindHandle(task, process.pid()));
        EXPECT_EQ(task.szModule, c.module);
        ModuleEntry module;
        module.dwSize = kModuleEntrySize;
        ASSERT_TRUE(lookup.ModuleFindName(module, task.szModule));
        EXPECT_EQ(module.szExePath, c.programPath);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace winops
