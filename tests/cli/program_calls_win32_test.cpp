// The command lines of fensterlot.exe, fensterlot-info.exe and fensterlot-highlight.exe, each run as a program under Wine with its output in pipes: the same answers as on Linux, fensterlot.exe's too, though it has no console of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_call_cases.h"
#include "win32_child_process.h"

namespace {

using fensterlot::testing::Call;
using fensterlot::testing::CallCase;
using fensterlot::testing::ExpectAnswer;
using fensterlot::testing::kProgramNames;
using fensterlot::testing::ProgramBesideThis;
using fensterlot::testing::Quoted;
using fensterlot::testing::Wide;

class ProgramCallsWin32 : public testing::TestWithParam<CallCase> {};

TEST_P(ProgramCallsWin32, every_program_answers_alike) {
    const CallCase& c = GetParam();
    for (std::size_t i = 0; i < kProgramNames.size(); ++i) {
        if (!c.calls[i]) continue;
        SCOPED_TRACE(kProgramNames[i]);
        std::wstring commandLine = Quoted(ProgramBesideThis(Wide(kProgramNames[i] + ".exe")));
        for (const std::string& argument : c.calls[i]->arguments) commandLine += L" " + Quoted(Wide(argument));
        const fensterlot::testing::ProgramEnd end = fensterlot::testing::RunToEnd(commandLine);
        ASSERT_NE(end.exitCode, -1) << "the program did not start, or did not end within 20 s";
        ExpectAnswer(c, kProgramNames[i], *c.calls[i], end.exitCode, end.out, end.err);
    }
}

std::vector<CallCase> CallsOnWindows() {
    std::vector<CallCase> cases = fensterlot::testing::CallsWithoutWindowSystem();
    cases.push_back(CallCase{"no_such_window", {}, 1, "", false,
                             {std::nullopt, Call{{"window", "0x7ffffff0"}, "kein Fenster mit dem Handle »0x7ffffff0«"},
                              Call{{"0x7ffffff0", "1"}, "kein Fenster mit dem Handle »0x7ffffff0«"}}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramCallsWin32, testing::ValuesIn(CallsOnWindows()),
                         [](const testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

}  // namespace
