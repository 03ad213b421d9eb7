// fensterlot-info over a slow link: its tree against xwininfo's and a one-round-trip-a-level walk,
// through a counting relay that holds every byte back; its peak memory; and every command's start-up.
//
// usage: tree_link_bench BIN [RUNS [STEP_SECONDS [LARGE]]]
// BIN is the directory of fensterlot-info and limit_walk (bench/limit_walk.cpp). Every command
// runs as a process of its own with DISPLAY on a bench::CountingRelay to the server of $DISPLAY,
// its output thrown away; its time is from its start to its end. Its round trips are those the
// relay counted on its connections plus one for each connection's set-up answer, which the relay
// does not count: a reply from the server after the command sent something since the last one
// counted. A command that goes on sending while the first replies come back (a pipelined walk on
// a fast link) is counted a round trip each time; what the link's delay costs it is told by its
// effective round trips, from the times alone.
//
// 1. The start-up, on the screen as it is when this starts (bench/run runs it before any other
//    window is made; the root's children are counted and printed): the round trips of each of
//    fensterlot-info tree, tree --json, window ROOT, window --json ROOT, at 0 0 and ancestors ROOT
//    (goal: at most 3), with xwininfo -root -tree and limit_walk ROOT beside them.
// 2. Trees of 11,111 and 111,111 windows (LARGE 0: only the first), made by this program as
//    bench/window_tree.h does (fanout 10: TOP, its 10 children, 100 grandchildren and so on; the
//    count is of TOP's subtree, TOP included: depth 4 and 5 with TOP at depth 0). At 0, 1 and 10 ms
//    held each way: the time of fensterlot-info tree TOP, xwininfo -tree -id TOP and limit_walk TOP
//    (medians of RUNS (5) runs, taken in turn; at 111,111 windows and 10 ms of a third as many, and
//    where a run over a delayed link takes more than 2 s, of that one), their ratios (goals:
//    fensterlot-info within 1.2x the limit walk at 10 ms, at most 0.3x xwininfo at 0 ms on 11,111
//    windows) and round trips (goal for fensterlot-info: the depth plus 3); for 1 and 10 ms each
//    way the effective round trips, (time at d - time at 0) / 2d; last, straight to the server, the
//    peak resident set of fensterlot-info tree and xwininfo -tree (medians of up to 3 runs; goal at
//    111,111 windows: at most 2x xwininfo's). xwininfo waits for every window's child list: where its time at 0 ms plus 2d for
//    each round trip it made there passes STEP_SECONDS, it is not run at d and that estimate
//    stands for its time, said so on every figure drawn from it.
// A run that does not end within STEP_SECONDS (20) is killed and reported as such, with what it
// waited for; the rest goes on. Figures are printed one a line, with their goals, never judged.
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "counting_relay.h"
#include "window_tree.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDelaysMs[] = {0, 1, 10};
constexpr int kStartUpGoal = 3, kRoundTripsBeyondDepth = 3;
constexpr double kLimitGoal = 1.2, kXwininfoGoal = 0.3, kMemoryGoal = 2;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `name` looked up in PATH, as a shell would; itself if not found (the start then fails).
std::string InPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return file;
        start = end + 1;
    }
    return name;
}

std::string Hex(xcb_window_t w) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", w);
    return text;
}

// One run of a command through the relay.
struct Outcome {
    bool ok = false;
    std::string why;  // where not ok
    double ms = 0;
    long roundTrips = 0;
};

// Runs commands one at a time, through the relay or, for their memory, straight to the server.
class Runner {
public:
    Runner(const CountingRelay& relay, std::string server, std::chrono::seconds step)
        : relay_(relay), server_(std::move(server)), step_(step) {}
    std::chrono::seconds Step() const { return step_; }

    Outcome Run(const std::vector<std::string>& argv) const {
        Outcome out;
        const Traffic before = relay_.Now();
        // The child takes this process's environment as it is when spawned.
        setenv("DISPLAY", relay_.Display().c_str(), 1);
        const auto start = Clock::now();
        ChildProcess child(argv, ChildProcess::Output::Discarded);
        if (!child.Started()) {
            out.why = "could not be started";
            return out;
        }
        if (!child.Wait(step_)) {
            out.why = "did not end within " + std::to_string(step_.count()) + " s (the step limit; killed)";
            return out;
        }
        out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // The relay counts no set-up's answer; every connection the command made had one.
        const Traffic made = relay_.Now() - before;
        out.roundTrips = made.roundTrips + made.connections;
        out.ok = child.Ending() == "exit code 0";
        if (!out.ok) out.why = "ended with " + child.Ending();
        return out;
    }

    // The peak resident set of `argv` straight to the server, in KiB, as bench/peak_memory in
    // `bin` tells it (a process of its own: a child spawned from here would count this process's
    // pages until its exec); none if it did not end well.
    std::optional<long> PeakKiB(const std::string& bin, const std::vector<std::string>& argv) const {
        std::vector<std::string> measured{bin + "/peak_memory"};
        measured.insert(measured.end(), argv.begin(), argv.end());
        char path[] = "/tmp/tree_link_bench.XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return std::nullopt;
        close(fd);
        setenv("DISPLAY", server_.c_str(), 1);
        ChildProcess child(measured, ChildProcess::Output::ToFile, path);
        const bool ended = child.Wait(step_) && child.Ending() == "exit code 0";
        std::ifstream told(path);
        long kib = -1;
        told >> kib;
        unlink(path);
        if (!ended || kib < 0) return std::nullopt;
        return kib;
    }

private:
    const CountingRelay& relay_;
    std::string server_;
    std::chrono::seconds step_;
};

void Line(const std::string& text) {
    std::printf("tree over a slow link: %s\n", text.c_str());
    std::fflush(stdout);
}

std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// Part 1: the round trips of each command's start-up.
void StartUp(const Runner& runner, const std::string& bin, xcb_connection_t* direct) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(direct)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(direct, xcb_query_tree(direct, root), nullptr);
    const int children = tree ? xcb_query_tree_children_length(tree) : -1;
    std::free(tree);
    Line("start-up on a screen whose root has " + std::to_string(children) + " children (root " + Hex(root) + ")");
    const std::string info = bin + "/fensterlot-info", rootText = std::to_string(root);
    struct Command {
        std::string name;
        std::vector<std::string> argv;
        bool ours;
    };
    const Command commands[] = {
        {"fensterlot-info tree", {info, "tree"}, true},
        {"fensterlot-info tree --json", {info, "tree", "--json"}, true},
        {"fensterlot-info window ROOT", {info, "window", rootText}, true},
        {"fensterlot-info window --json ROOT", {info, "window", "--json", rootText}, true},
        {"fensterlot-info at 0 0", {info, "at", "0", "0"}, true},
        {"fensterlot-info ancestors ROOT", {info, "ancestors", rootText}, true},
        {"xwininfo -root -tree", {InPath("xwininfo"), "-root", "-tree"}, false},
        {"limit_walk ROOT", {bin + "/limit_walk", Hex(root)}, false},
    };
    for (const Command& command : commands) {
        const Outcome out = runner.Run(command.argv);
        if (!out.ok) {
            Line("start-up of " + command.name + ": no figure, it " + out.why);
            continue;
        }
        Line("start-up of " + command.name + ": " + std::to_string(out.roundTrips) + " round trips" +
             (command.ours ? " (goal: at most " + std::to_string(kStartUpGoal) + ", set-up included)"
                           : " (beside them)"));
    }
}

// The three listings of one tree and what was measured of each at each delay.
enum Tool { kOurs, kXwininfo, kLimit, kTools };
const char* const kToolNames[kTools] = {"fensterlot-info tree TOP", "xwininfo -tree -id TOP", "limit_walk TOP"};

struct Series {
    std::vector<double> ms;
    std::vector<long> roundTrips;
    std::string failed;                 // why the series stopped early, if it did
    std::optional<double> estimatedMs;  // not run: what it would take, from its figures at 0 ms
};

// Over a slow link, one run this long is enough: the link's delay swamps the rest.
constexpr double kLongRunMs = 2000;

long MedianLong(std::vector<long> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

std::string RoundTripsText(const Series& s) {
    const auto [least, most] = std::minmax_element(s.roundTrips.begin(), s.roundTrips.end());
    std::string text = std::to_string(MedianLong(s.roundTrips)) + " round trips";
    if (*least != *most) text += " (" + std::to_string(*least) + " to " + std::to_string(*most) + ")";
    return text;
}

// Part 2 on one tree.
void OneTree(const Runner& runner, CountingRelay& relay, const std::string& bin, const std::string& server, long count,
             int runs, bool largest) {
    const std::chrono::seconds step = runner.Step();
    const WindowTree made(server.c_str(), count, 10, false);
    const std::unique_ptr<xcb_connection_t, Disconnect> direct(xcb_connect(server.c_str(), nullptr));
    if (!made.Ok() || xcb_connection_has_error(direct.get())) {
        Line("a tree of " + std::to_string(count) + " windows: could not be made");
        return;
    }
    const TreeShape shape = AskTreeShape(direct.get(), made.Top());
    const std::string top = Hex(made.Top());
    const std::string tree = std::to_string(shape.windows) + " windows";
    Line(tree + ": TOP " + top + " and its descendants, fanout 10, depth " + std::to_string(shape.depth) +
         " (TOP at 0), every window with WM_CLASS and WM_NAME");
    const std::vector<std::string> argv[kTools] = {
        {bin + "/fensterlot-info", "tree", top}, {InPath("xwininfo"), "-tree", "-id", top}, {bin + "/limit_walk", top}};
    const int roundTripGoal = shape.depth + kRoundTripsBeyondDepth;

    Series series[std::size(kDelaysMs)][kTools];
    for (std::size_t d = 0; d < std::size(kDelaysMs); ++d) {
        const int delay = kDelaysMs[d];
        relay.SetDelay(std::chrono::milliseconds(delay));
        const int n = largest && delay >= 10 ? std::max(1, runs / 3) : runs;
        // A command that waits for the server once per round trip (xwininfo waits for every
        // window's child list) takes its time at 0 ms plus 2d per round trip it made there: one
        // that would take longer than the step limit is not run, its time is estimated so.
        for (int t = 0; t < kTools && delay > 0; ++t) {
            const Series& s0 = series[0][t];
            if (s0.ms.empty() || !s0.failed.empty()) continue;
            const double estimate = Median(s0.ms) + 2.0 * delay * static_cast<double>(MedianLong(s0.roundTrips));
            if (estimate > 1000.0 * static_cast<double>(step.count())) series[d][t].estimatedMs = estimate;
        }
        for (int i = 0; i < n; ++i)
            for (int t = 0; t < kTools; ++t) {  // in turn, so that all meet the server in the same state
                Series& s = series[d][t];
                if (!s.failed.empty() || s.estimatedMs || (delay > 0 && !s.ms.empty() && s.ms.back() > kLongRunMs)) continue;
                const Outcome out = runner.Run(argv[t]);
                if (!out.ok) {
                    s.failed = out.why;
                    continue;
                }
                s.ms.push_back(out.ms);
                s.roundTrips.push_back(out.roundTrips);
            }
        const std::string at = tree + " at " + std::to_string(delay) + " ms each way: ";
        double ms[kTools] = {};
        bool have[kTools] = {}, estimated[kTools] = {};
        const auto ratio = [&](Tool a, Tool b) {
            return Fixed(ms[a] / ms[b], 2) + (estimated[a] || estimated[b] ? " (from an estimated time)" : "");
        };
        for (int t = 0; t < kTools; ++t) {
            const Series& s = series[d][t];
            if (s.estimatedMs) {
                ms[t] = *s.estimatedMs;
                estimated[t] = have[t] = true;
                Line(at + kToolNames[t] + ": not run, it would take about " + Fixed(ms[t] / 1000, 1) +
                     " s (its time at 0 ms + " + std::to_string(MedianLong(series[0][t].roundTrips)) +
                     " round trips x " + std::to_string(2 * delay) + " ms), more than the step limit of " +
                     std::to_string(step.count()) + " s");
                continue;
            }
            have[t] = !s.ms.empty() && s.failed.empty();
            if (!have[t]) {
                Line(at + kToolNames[t] + ": no figure, a run " + s.failed);
                continue;
            }
            ms[t] = Median(s.ms);
            std::string roundTrips = RoundTripsText(s);
            if (t == kOurs)
                roundTrips += " (goal: at most " + std::to_string(roundTripGoal) + ", depth " +
                              std::to_string(shape.depth) + " + " + std::to_string(kRoundTripsBeyondDepth) + ")";
            Line(at + kToolNames[t] + " " + Fixed(ms[t], 1) + " ms (median of " + std::to_string(s.ms.size()) + "), " +
                 roundTrips);
        }
        if (have[kOurs] && have[kXwininfo])
            Line(at + "fensterlot-info / xwininfo " + ratio(kOurs, kXwininfo) +
                 (delay == 0 && count == 11111 ? " (goal: at most " + Fixed(kXwininfoGoal, 1) + ")" : ""));
        if (have[kOurs] && have[kLimit])
            Line(at + "fensterlot-info / limit walk " + ratio(kOurs, kLimit) +
                 (delay == 10 ? " (goal: at most " + Fixed(kLimitGoal, 1) + ")" : ""));
    }
    relay.SetDelay(std::chrono::milliseconds(0));

    // What a slow link costs each: the time it adds, in round trips of the link.
    for (std::size_t d = 1; d < std::size(kDelaysMs); ++d)
        for (int t = 0; t < kTools; ++t) {
            const Series &s0 = series[0][t], &s = series[d][t];
            if (s0.ms.empty() || s.ms.empty() || !s0.failed.empty() || !s.failed.empty() || s.estimatedMs) continue;
            const double effective = (Median(s.ms) - Median(s0.ms)) / (2.0 * kDelaysMs[d]);
            Line(tree + " at " + std::to_string(kDelaysMs[d]) + " ms each way: " + kToolNames[t] + " " +
                 Fixed(effective, 1) + " effective round trips ((time - time at 0 ms) / " +
                 std::to_string(2 * kDelaysMs[d]) + " ms)" +
                 (t == kOurs ? " (goal: at most " + std::to_string(roundTripGoal) + ")" : ""));
        }

    // Peak memory, straight to the server as bench/run's other peak figures are.
    std::vector<long> peaks[2];
    std::string failed;
    const int memoryRuns = std::min(runs, 3);
    for (int i = 0; i < memoryRuns && failed.empty(); ++i)
        for (const Tool t : {kOurs, kXwininfo}) {
            const std::optional<long> kib = runner.PeakKiB(bin, argv[t]);
            if (!kib) {
                failed = std::string(kToolNames[t]) + " did not end well within " + std::to_string(step.count()) +
                         " s, or bench/peak_memory told nothing";
                break;
            }
            peaks[t].push_back(*kib);
        }
    if (!failed.empty()) {
        Line(tree + ": peak resident set: no figure, " + failed);
        return;
    }
    const long a = MedianLong(peaks[kOurs]), b = MedianLong(peaks[kXwininfo]);
    const double n = static_cast<double>(shape.windows);
    Line(tree + ": peak resident set fensterlot-info tree TOP " + std::to_string(a) + " KiB, xwininfo -tree -id TOP " +
         std::to_string(b) + " KiB, ratio " + Fixed(static_cast<double>(a) / static_cast<double>(b), 2) +
         (count == 111111 ? " (goal: at most " + Fixed(kMemoryGoal, 0) + ")" : "") + "; per window " +
         Fixed(static_cast<double>(a) / n, 3) + " and " + Fixed(static_cast<double>(b) / n, 3) + " KiB (medians of " +
         std::to_string(memoryRuns) + ", bench/peak_memory straight to the server)");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    if (argc < 2 || argc > 5) {
        std::fputs("usage: tree_link_bench BIN [RUNS [STEP_SECONDS [LARGE]]]\n", stderr);
        return 2;
    }
    const std::string bin = argv[1];
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 5);
    const std::chrono::seconds step(std::max(1, argc > 3 ? std::atoi(argv[3]) : 20));
    const bool large = argc <= 4 || std::string(argv[4]) != "0";
    const char* display = std::getenv("DISPLAY");
    const std::string server = display ? display : "";
    CountingRelay relay;
    const std::unique_ptr<xcb_connection_t, Disconnect> direct(xcb_connect(server.c_str(), nullptr));
    if (!relay.Ok() || xcb_connection_has_error(direct.get())) {
        Line("no X server, or no display free for the relay");
        return 1;
    }
    const Runner runner(relay, server, step);
    StartUp(runner, bin, direct.get());
    OneTree(runner, relay, bin, server, 11111, runs, false);
    if (large) OneTree(runner, relay, bin, server, 111111, runs, true);
    return 0;
}
