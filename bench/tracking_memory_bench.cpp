// The real program's resident set while it inspects over a big tree of windows, driven from
// outside as a user meets it: started, About closed with "OK", inspection started on the start
// field, the pointer moved over the tree's windows for a while, inspection ended.
//
// usage: tracking_memory_bench BIN TOP LABEL SECONDS STEP_SECONDS
// BIN is the directory of fensterlot; TOP the mapped top window of a tree that another program
// made (bench_windows COUNT FANOUT mapped), LABEL names the tree in the report. For SECONDS the
// pointer moves across TOP's top-left corner, where its descendants lie one over another, so
// that nearly every move changes the window outlined; after every 20 moves the program is
// waited for (two pings answered). Each step of the program may take STEP_SECONDS; one that takes
// longer is reported with what it waited for, and ends the benchmark. Prints the
// peak resident set (VmHWM) against the goal of 60 MB, and the resident set (VmRSS) at the start
// of inspection, after the moves and after its end; never judged.
//
// It takes for granted what browser_bench does of the screen: no window manager, the start
// field pure red during inspection and pure green without, and TOP's point 300,300 on TOP itself.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "child_process.h"
#include "process_status.h"
#include "program_steps.h"
#include "x_user.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::StatusKiB;
constexpr double kLimitMb = 60;

}  // namespace

int main(int argc, char** argv) {
    using namespace bench;
    if (argc != 6) {
        std::fputs("usage: tracking_memory_bench BIN TOP LABEL SECONDS STEP_SECONDS\n", stderr);
        return 2;
    }
    const auto top = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const std::string label = argv[3];
    const auto seconds = std::chrono::seconds(std::atol(argv[4]));
    const auto stepLimit = std::chrono::seconds(std::atol(argv[5]));
    const auto fail = [&](const std::string& what) {
        std::printf("memory while inspecting %s: %s\n", label.c_str(), what.c_str());
        std::fflush(stdout);
        return 1;
    };
    // A step that did not end: what it waited for and why it stopped.
    const auto stopped = [&](const std::string& what, Waited waited) {
        return fail("waited for " + what + ": " + WhyNotDone(waited, stepLimit));
    };
    XUser user;
    if (!user.Ok() || top == 0) return fail("no X server, or no top window");
    ChildProcess program({std::string(argv[1]) + "/fensterlot"}, ChildProcess::Output::Inherited);
    const auto step = [&] { return Limit{Clock::now() + stepLimit, [&] { return program.Running(); }}; };

    xcb_window_t main = 0;
    const char* what = "";
    if (const Waited waited = OpenMainWindow(user, step, main, what); waited != Waited::Done)
        return stopped(what, waited);
    const long startRss = StatusKiB(program.Pid(), "VmRSS");
    const auto began = Clock::now();
    if (const Waited waited = StartInspection(user, main, step()); waited != Waited::Done)
        return stopped("the start of inspecting (start field red)", waited);
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    const long inspectingRss = StatusKiB(program.Pid(), "VmRSS");

    const Box tree = user.InsideOnScreen(top);
    long moves = 0;
    for (const auto end = Clock::now() + seconds; Clock::now() < end; ++moves) {
        user.MoveTo(tree.x + static_cast<int>((moves * 7) % 90), tree.y + static_cast<int>((moves * 13) % 80));
        if (moves % 20 == 19)
            if (const Waited waited = user.AwaitAnswers(main, step()); waited != Waited::Done)
                return stopped("the program to answer two pings after 20 moves", waited);
    }
    const long movedRss = StatusKiB(program.Pid(), "VmRSS");
    user.MoveTo(tree.x + 300, tree.y + 300);
    if (const Waited waited = EndInspection(user, main, step()); waited != Waited::Done)
        return stopped("the end of inspecting (start field green)", waited);
    const long endRss = StatusKiB(program.Pid(), "VmRSS"), peak = StatusKiB(program.Pid(), "VmHWM");
    const double peakMb = static_cast<double>(peak) / 1024;
    std::printf("memory while inspecting %s: peak %ld KiB (%.1f MB), %.2f of the %.0f MB limit; resident %ld KiB "
                "before inspection, %ld KiB once it started (%.0f ms from the click), %ld KiB after %ld moves, "
                "%ld KiB after its end\n",
                label.c_str(), peak, peakMb, peakMb / kLimitMb, kLimitMb, startRss, inspectingRss, startMs, movedRss,
                moves, endRss);
    std::fflush(stdout);
    return 0;
}
