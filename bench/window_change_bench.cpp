// The real program's inspection mode with its X connections through a relay that counts what
// they carry, driven from outside as a user meets it: the program started, its About window
// closed with "OK", inspection started by a release over the start field, then the pointer moved
// within one window and from window to window of two that this benchmark puts side by side, and
// last one of those windows moved by this benchmark under the resting pointer.
//
// usage: window_change_bench BIN [MOVES [FOLLOW_SECONDS [STEP_SECONDS]]]
// BIN is the directory of fensterlot. The program runs with DISPLAY on the relay and
// QT_XCB_NO_MITSHM=1, so that its images go over the wire as they would over a network; the
// relay relays every connection the program makes. Each measurement is made MOVES (11) times
// with the relay passing every byte on at once and again with it holding every byte 10 ms in each
// direction. Medians are printed with the goals they are measured against, never judged.
//
// The program's connections, in the order they connect: the start-up's look whether a server
// answers (set-up only), Qt's, the backend's own, the inspection connection, which the X11
// platform opens right after Qt's, and the forms' probe of the window manager's frame (a few round
// trips before the first window shows). Qt's is the one whose resource-id range (from its set-up
// answer) holds the main window's id; the inspection connection is the first to connect after it.
// The last line gives each connection's round trips and bytes over the whole run.
//
// - Per move and per change: the round trips of the inspection connection (goal 0 once the
//   window system's mirror is built), and of all the program's connections together, the bytes
//   it sent and of those the bytes of PutImage requests, counted from the injected motion until
//   the relay has carried nothing for 150 ms.
// - The time of a change of window: from just before the injected motion onto the other window
//   until the outline shows there (goal at 10 ms each way: 25 ms), read off the pixel in the
//   middle of the window's left edge (the outline inverts it); the reader's own connection goes
//   straight to the server.
// - The outline following a window that moves under the resting pointer: this benchmark's own
//   connection moves the outlined window 40 pixels sideways (the pointer stays on it) and makes a
//   round trip; from then until the outline shows at the window's new left edge (goal 20 ms).
//   A move it does not follow within FOLLOW_SECONDS (2) is reported as such and ends that series.
// Every other step (a window shown, the outline on a window, the relay gone quiet) may take
// STEP_SECONDS (20); one that takes longer ends the benchmark with what it waited for.
//
// It takes for granted what browser_bench does of the screen (no window manager, the outline
// changes the pixels under it, the start field red during inspection, controls where their
// window's stored layout puts them), and room for two windows of 300x200 and 40 pixels beside the
// main window, at the top of the screen or further down.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "counting_relay.h"
#include "program_steps.h"
#include "wndpeek/form1_layout.h"
#include "x_user.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kQuiet{150};
constexpr std::chrono::milliseconds kHeld{10};
constexpr double kChangeLimitMs = 25, kFollowLimitMs = 20;
constexpr int kFollowShift = 40;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle value; of an even number, the lower of the two in the middle.
template <class T>
T Median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}
template <class T>
T Most(const std::vector<T>& values) {
    return values.empty() ? T{} : *std::max_element(values.begin(), values.end());
}

// Two plain white top-level windows of this benchmark's own, on a connection straight to the
// server, which also moves them as another client would.
class TwoWindows {
public:
    TwoWindows(const std::string& display, const Box& a, const Box& b) : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        for (const Box& box : {a, b}) {
            const xcb_window_t w = xcb_generate_id(c_);
            const std::uint32_t white = screen->white_pixel;
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(box.x),
                              static_cast<std::int16_t>(box.y), static_cast<std::uint16_t>(box.width),
                              static_cast<std::uint16_t>(box.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, XCB_CW_BACK_PIXEL, &white);
            static const char kTitle[] = "Bankfenster";
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                sizeof kTitle - 1, kTitle);
            xcb_map_window(c_, w);
            windows_.push_back(w);
        }
        Sync();  // all shown
    }
    ~TwoWindows() { xcb_disconnect(c_); }
    TwoWindows(const TwoWindows&) = delete;
    TwoWindows& operator=(const TwoWindows&) = delete;

    // Moves window `index` (0 or 1) to x, y; returns once the server has done it.
    void MoveTo(std::size_t index, int x, int y) {
        const std::uint32_t place[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        xcb_configure_window(c_, windows_.at(index), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        Sync();
    }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_;
    std::vector<xcb_window_t> windows_;
};

// The traffic of one kind of step, one entry per step.
struct PerStep {
    std::vector<long> roundTrips, inspectionRoundTrips;
    std::vector<std::uint64_t> bytes, putImage;
    std::vector<double> ms;
};

// Counts one step: what all connections carried, and the inspection connection's round trips.
class StepCount {
public:
    StepCount(const CountingRelay& relay, std::optional<std::size_t> inspection)
        : relay_(relay), inspection_(inspection), all_(relay.Now()), own_(InspectionRoundTrips()) {}
    void AddTo(PerStep& steps) const {
        const Traffic t = relay_.Now() - all_;
        steps.roundTrips.push_back(t.roundTrips);
        steps.bytes.push_back(t.bytes);
        steps.putImage.push_back(t.putImage);
        steps.inspectionRoundTrips.push_back(InspectionRoundTrips() - own_);
    }

private:
    long InspectionRoundTrips() const {
        if (!inspection_) return 0;
        const auto each = relay_.Connections();
        return *inspection_ < each.size() ? each[*inspection_].traffic.roundTrips : 0;
    }
    const CountingRelay& relay_;
    std::optional<std::size_t> inspection_;
    Traffic all_;
    long own_;
};

void PrintTraffic(const char* what, const PerStep& s, const char* held, const char* steps) {
    std::printf("inspection through a relay (%s, no MIT-SHM): per %s %ld round trips on all connections, "
                "%llu bytes sent, of them PutImage %llu bytes (medians of %zu %s)\n",
                held, what, Median(s.roundTrips), static_cast<unsigned long long>(Median(s.bytes)),
                static_cast<unsigned long long>(Median(s.putImage)), s.roundTrips.size(), steps);
}

void PrintInspectionRoundTrips(const char* what, const PerStep& now, const PerStep& held, bool known) {
    if (!known) {
        std::printf("inspection connection: per %s: not told apart from Qt's\n", what);
        return;
    }
    std::printf("inspection connection: per %s %ld round trips at 0 ms (most %ld), %ld at 10 ms each way "
                "(most %ld) (goal 0; medians of %zu and %zu)\n",
                what, Median(now.inspectionRoundTrips), Most(now.inspectionRoundTrips),
                Median(held.inspectionRoundTrips), Most(held.inspectionRoundTrips), now.inspectionRoundTrips.size(),
                held.inspectionRoundTrips.size());
}

int Fail(const std::string& what) {
    std::printf("inspection through a relay: %s\n", what.c_str());
    std::fflush(stdout);
    return 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    if (argc < 2 || argc > 5) {
        std::fputs("usage: window_change_bench BIN [MOVES [FOLLOW_SECONDS [STEP_SECONDS]]]\n", stderr);
        return 2;
    }
    const int moves = argc > 2 ? std::atoi(argv[2]) : 11;
    const std::chrono::seconds followLimit(argc > 3 ? std::atoi(argv[3]) : 2);
    const std::chrono::seconds stepLimit(std::max(1, argc > 4 ? std::atoi(argv[4]) : 20));
    const std::chrono::milliseconds longest = stepLimit;
    // A step that did not end: what it waited for, and why it stopped.
    const auto stopped = [&](const std::string& what, Waited waited) {
        return Fail("waited for " + what + ": " + WhyNotDone(waited, stepLimit));
    };

    const char* display = std::getenv("DISPLAY");
    const std::string server = display ? display : "";
    XUser user;  // straight to the server
    CountingRelay relay;
    if (!user.Ok() || !relay.Ok()) return Fail("no X server, or no display free for the relay");
    // Only the program's environment: the benchmark's own connections are made already.
    setenv("DISPLAY", relay.Display().c_str(), 1);
    setenv("QT_XCB_NO_MITSHM", "1", 1);
    ChildProcess program({std::string(argv[1]) + "/fensterlot"}, ChildProcess::Output::Inherited);
    setenv("DISPLAY", server.c_str(), 1);
    const auto step = [&] { return Limit{Clock::now() + longest, [&] { return program.Running(); }}; };
    const auto noOutline = [&](const std::string& where) {
        return stopped("the outline " + where, program.Running() ? Waited::TimedOut : Waited::ProgramEnded);
    };

    xcb_window_t main = 0;
    const char* what = "";
    if (const Waited waited = OpenMainWindow(user, step, main, what); waited != Waited::Done)
        return stopped(what, waited);

    // Qt's connection made the main window; the inspection connection came right after it.
    std::optional<std::size_t> inspection;
    const std::vector<ConnectionTraffic> connections = relay.Connections();
    for (std::size_t i = 0; i < connections.size(); ++i)
        if (connections[i].Made(main) && i + 1 < connections.size()) inspection = i + 1;

    // Two windows side by side, in the screen's top row or else further down, clear of the main window.
    const Box form = user.InsideOnScreen(main);
    const auto clear = [&](int y) { return y + 260 < form.y || y > form.y + form.height + 20 || form.x > 800; };
    int row = 40;
    while (!clear(row)) row += 300;
    const Box a{40, row, 300, 200}, b{400, row, 300, 200};
    TwoWindows windows(server, a, b);
    const auto centre = [](const Box& w) { return std::pair{w.x + w.width / 2, w.y + w.height / 2}; };
    const auto edge = [](const Box& w) { return std::pair{w.x, w.y + w.height / 2}; };
    const std::uint32_t plainA = user.Pixel(edge(a).first, edge(a).second);
    const std::uint32_t plainB = user.Pixel(edge(b).first, edge(b).second);

    if (const Waited waited = StartInspection(user, main, step()); waited != Waited::Done)
        return stopped("the start of inspecting (start field red)", waited);
    // Waits until the outline shows on window `w`, whose edge pixel is `plain` without it.
    const auto awaitOutline = [&](const Box& w, std::uint32_t plain, Clock::duration limit) {
        const auto end = Clock::now() + limit;
        while (user.Pixel(edge(w).first, edge(w).second) == plain)
            if (Clock::now() > end || !program.Running()) return false;
        return true;
    };
    user.MoveTo(centre(a).first, centre(a).second);
    if (!awaitOutline(a, plainA, longest)) return noOutline("on the first window");
    relay.AwaitQuiet(kQuiet, longest);
    std::printf("inspection through a relay: %zu connections of the program; ", connections.size());
    if (inspection)
        std::printf("the inspection connection is number %zu in the order they connected, Qt's the one before\n",
                    *inspection + 1);
    else
        std::printf("none of them made the main window: the inspection connection is not told apart\n");

    // Moves within a window, then changes of window, without and with the relay holding bytes back.
    PerStep within[2], changes[2];
    bool onA = true;
    for (int held = 0; held < 2; ++held) {
        relay.SetDelay(held ? std::chrono::microseconds(kHeld) : std::chrono::microseconds(0));
        for (int i = 0; i < moves; ++i) {
            const Box& w = onA ? a : b;
            const StepCount count(relay, inspection);
            user.MoveTo(centre(w).first + (i % 2 ? 20 : -20), centre(w).second + (i % 5) * 7 - 14);
            relay.AwaitQuiet(kQuiet, longest);
            count.AddTo(within[held]);
        }
        for (int i = 0; i < moves; ++i) {
            const Box& to = onA ? b : a;
            const StepCount count(relay, inspection);
            const auto start = Clock::now();
            user.MoveTo(centre(to).first, centre(to).second);
            if (!awaitOutline(to, onA ? plainB : plainA, longest)) return noOutline("after a change of window");
            changes[held].ms.push_back(Milliseconds(Clock::now() - start));
            relay.AwaitQuiet(kQuiet, longest);
            count.AddTo(changes[held]);
            onA = !onA;
        }
    }

    // The outlined window moved under the resting pointer, back and forth. Each series starts
    // afresh: the window in its place, the outline put onto it by changes of window (a move the
    // program did not follow leaves the outline where the window was).
    PerStep follows[2];
    bool followed[2] = {true, true};
    for (int held = 0; held < 2; ++held) {
        relay.SetDelay(held ? std::chrono::microseconds(kHeld) : std::chrono::microseconds(0));
        windows.MoveTo(0, a.x, a.y);
        user.MoveTo(centre(b).first, centre(b).second);
        if (!awaitOutline(b, plainB, longest)) return noOutline("on the second window before a series of moves");
        user.MoveTo(centre(a).first, centre(a).second);
        if (!awaitOutline(a, plainA, longest)) return noOutline("on the first window before a series of moves");
        relay.AwaitQuiet(kQuiet, longest);
        for (int i = 0; i < moves; ++i) {
            const Box to{i % 2 ? a.x : a.x + kFollowShift, a.y, a.width, a.height};
            const StepCount count(relay, inspection);
            windows.MoveTo(0, to.x, to.y);
            const auto start = Clock::now();
            followed[held] = awaitOutline(to, plainA, followLimit);
            if (!followed[held]) break;
            follows[held].ms.push_back(Milliseconds(Clock::now() - start));
            relay.AwaitQuiet(kQuiet, longest);
            count.AddTo(follows[held]);
        }
    }

    PrintTraffic("move within a window", within[0], "bytes passed on at once", "moves");
    PrintTraffic("change of window", changes[0], "bytes passed on at once", "changes");
    PrintTraffic("move within a window", within[1], "10 ms held each way", "moves");
    PrintTraffic("change of window", changes[1], "10 ms held each way", "changes");
    PrintInspectionRoundTrips("move within a window", within[0], within[1], inspection.has_value());
    PrintInspectionRoundTrips("change of window", changes[0], changes[1], inspection.has_value());
    const double heldMs = Median(changes[1].ms);
    std::printf("inspection through a relay: change of window until the outline shows on the new window "
                "at 10 ms each way %.2f ms, %.2f of the %.0f ms limit; at 0 ms %.2f ms (medians of %d changes)\n",
                heldMs, heldMs / kChangeLimitMs, kChangeLimitMs, Median(changes[0].ms), moves);
    for (int held = 0; held < 2; ++held) {
        std::printf("outline following the outlined window moved by another client, pointer resting, %s: ",
                    held ? "10 ms held each way" : "bytes passed on at once");
        if (!follows[held].ms.empty()) {
            const double ms = Median(follows[held].ms);
            std::printf("%.2f ms, %.2f of the %.0f ms limit, inspection connection %ld round trips (medians of %zu)",
                        ms, ms / kFollowLimitMs, kFollowLimitMs, Median(follows[held].inspectionRoundTrips),
                        follows[held].ms.size());
            if (!followed[held]) std::printf("; then one ");
        }
        if (!followed[held]) std::printf("not within %lld s", static_cast<long long>(followLimit.count()));
        std::printf("\n");
    }
    // Each connection over the whole run, to show which is which.
    const std::vector<ConnectionTraffic> each = relay.Connections();
    std::printf("inspection through a relay: the connections over the whole run:");
    for (std::size_t i = 0; i < each.size(); ++i)
        std::printf("%s %zu%s %ld round trips, %llu bytes", i ? ";" : "", i + 1,
                    each[i].Made(main) ? " (Qt's)" : inspection == i ? " (inspection)" : "", each[i].traffic.roundTrips,
                    static_cast<unsigned long long>(each[i].traffic.bytes));
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}
