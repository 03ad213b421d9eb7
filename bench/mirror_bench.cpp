// Building the X11 backend's mirror of a tree of windows: its round trips, its time and the
// memory it keeps per window.
//
// usage: mirror_bench TOP LABEL [RUNS [STEP_SECONDS]]
// TOP is the top window of a tree another program made (bench_windows COUNT FANOUT), LABEL names
// the tree in the report. The mirror
// of TOP's subtree is built once through a counting relay, for its round trips (goal: the tree's
// depth plus 3, with TOP at depth 0 and its children at 1), then RUNS (5) times straight to the
// server, for its time (goal for 50,000 windows: 300 ms) and, on the first of those, the bytes
// malloc holds for it (mallinfo2, in use and mmapped, with the mirror built against before):
// per window, the characters of its texts (title and class) apart (goal beyond them: about 100
// bytes). Between the two, once more through the relay holding every byte 10 ms each way, unless
// the round trips counted, 20 ms each, would pass STEP_SECONDS (20). The tree's depth and size are
// asked of the server on a connection of this program's own. Figures are printed with their
// goals, never judged.
#include <malloc.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "counting_relay.h"
#include "window_tree.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_mirror.h"

namespace {

using Clock = std::chrono::steady_clock;
using winops::Hwnd;
using winops::x11::X11Connection;
using winops::x11::X11Mirror;

constexpr double kTimeLimitMs = 300, kBytesGoal = 100;
constexpr int kRoundTripsBeyondDepth = 3;

// The bytes malloc holds for the program: in use from its arenas, and mapped for big blocks.
std::size_t MallocBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The characters of the texts the mirror keeps (title and class) over all windows it knows,
// reached from its top; and how many windows that is.
struct Texts {
    std::size_t characters = 0;
    long windows = 0;
};
Texts CountTexts(const X11Mirror& mirror) {
    Texts texts;
    std::vector<Hwnd> todo{mirror.Top()};
    while (!todo.empty()) {
        const Hwnd w = todo.back();
        todo.pop_back();
        ++texts.windows;
        texts.characters += mirror.Text(w).size() + mirror.ClassName(w).size();
        for (const Hwnd child : mirror.ChildrenTopFirst(w)) todo.push_back(child);
    }
    return texts;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fputs("usage: mirror_bench TOP LABEL [RUNS [STEP_SECONDS]]\n", stderr);
        return 2;
    }
    const auto top = static_cast<Hwnd>(std::strtoul(argv[1], nullptr, 0));
    const char* label = argv[2];
    const int runs = std::max(1, argc > 3 ? std::atoi(argv[3]) : 5);
    const int stepSeconds = std::max(1, argc > 4 ? std::atoi(argv[4]) : 20);
    const std::unique_ptr<X11Connection> direct = X11Connection::Open();
    bench::CountingRelay relay;
    if (!direct || !relay.Ok()) {
        std::printf("mirror on %s: no X server, or no display free for the relay\n", label);
        return 1;
    }
    const bench::TreeShape shape = bench::AskTreeShape(direct->get(), static_cast<xcb_window_t>(top));
    

    long counted = 0;  // the build's round trips
    {
        const std::unique_ptr<X11Connection> relayed = X11Connection::Open(relay.Display().c_str());
        if (!relayed) {
            std::printf("mirror on %s: no connection through the relay\n", label);
            return 1;
        }
        const long before = relay.Now().roundTrips;
        const std::unique_ptr<X11Mirror> mirror = X11Mirror::Build(*relayed, top);
        const long roundTrips = relay.Now().roundTrips - before;
        counted = roundTrips;
        const int limit = shape.depth + kRoundTripsBeyondDepth;
        if (!mirror) {
            std::printf("mirror on %s: Build through the relay gave none (%ld round trips)\n", label, roundTrips);
            return 1;
        }
        std::printf("mirror on %s: Build %ld round trips, %.2f of the limit %d (depth %d + %d), %zu windows known "
                    "(the tree has %ld)\n",
                    label, roundTrips, static_cast<double>(roundTrips) / limit, limit, shape.depth, kRoundTripsBeyondDepth,
                    mirror->WindowCount(), shape.windows);
    }
    {
        // The counted round trips include every turn of a pipelined exchange; what a slow link
        // costs is the time: with 10 ms held each way, the build's time over 20 ms is the round
        // trips it waits for, the local time of the work taken off.
        constexpr double kHeldMs = 10;
        // A build that waits for each of the round trips counted (a chain's, one window a level)
        // would not end within the step limit at 10 ms each way: it is not run so.
        const double expectMs = 2 * kHeldMs * static_cast<double>(counted);
        if (expectMs > 1000.0 * stepSeconds) {
            std::printf("mirror on %s: Build at 10 ms each way not run: its %ld round trips would take about %.1f s, "
                        "beyond the step limit of %d s\n",
                        label, counted, expectMs / 1000, stepSeconds);
        } else {
            relay.SetDelay(std::chrono::milliseconds(static_cast<int>(kHeldMs)));
            const std::unique_ptr<X11Connection> relayed = X11Connection::Open(relay.Display().c_str());
            const auto localStart = Clock::now();
            const std::unique_ptr<X11Mirror> local = X11Mirror::Build(*direct, top);
            const double localMs = std::chrono::duration<double, std::milli>(Clock::now() - localStart).count();
            const auto start = Clock::now();
            const std::unique_ptr<X11Mirror> mirror = relayed ? X11Mirror::Build(*relayed, top) : nullptr;
            const double heldMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            relay.SetDelay(std::chrono::microseconds(0));
            if (mirror && local) {
                const double waited = std::max(0.0, heldMs - localMs) / (2 * kHeldMs);
                const int limit = shape.depth + kRoundTripsBeyondDepth;
                std::printf("mirror on %s: Build at 10 ms each way %.1f ms, %.1f ms locally: %.1f round trips waited "
                            "for, %.2f of the limit %d\n",
                            label, heldMs, localMs, waited, waited / limit, limit);
            }
        }
    }

    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const std::size_t mallocBefore = MallocBytes();
        const auto start = Clock::now();
        std::unique_ptr<X11Mirror> mirror = X11Mirror::Build(*direct, top);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const std::size_t held = MallocBytes() - mallocBefore;
        if (!mirror) {
            std::printf("mirror on %s: Build straight to the server gave none\n", label);
            return 1;
        }
        if (i > 0) continue;
        const Texts texts = CountTexts(*mirror);
        const double count = static_cast<double>(std::max<std::size_t>(mirror->WindowCount(), 1));
        const double perWindow = static_cast<double>(held) / count;
        const double textsPerWindow = static_cast<double>(texts.characters) / count;
        std::printf("mirror on %s: %zu bytes malloc'd for %zu windows (%ld reached from the top): %.1f per window, "
                    "of them the texts' characters %.1f; beyond them %.1f, %.2f of the goal of about %.0f bytes\n",
                    label, held, mirror->WindowCount(), texts.windows, perWindow, textsPerWindow, perWindow - textsPerWindow,
                    (perWindow - textsPerWindow) / kBytesGoal, kBytesGoal);
    }
    const double median = Median(ms);
    std::printf("mirror on %s: Build %.1f ms straight to the server, %.2f of the %.0f ms limit for 50,000 windows "
                "(median of %d; %ld windows here)\n",
                label, median, median / kTimeLimitMs, kTimeLimitMs, runs, shape.windows);
    std::fflush(stdout);
    return 0;
}
