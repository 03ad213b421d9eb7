// The real program's inspection mode with its X connections through a relay that counts what
// they carry, driven from outside as a user meets it: the program started, its About window
// closed with "OK", inspection started by a release over the start field, then the pointer moved
// within one window and from window to window of two that this benchmark puts side by side.
//
// usage: window_change_bench BIN [MOVES]
// BIN is the directory of fensterlot. The program runs with DISPLAY on the relay and
// QT_XCB_NO_MITSHM=1, so that its images go over the wire as they would over a network; the
// relay relays every connection the program makes (Qt's and the backend's own). MOVES (11) moves
// are made within a window and as many changes of window, and as many again with the relay
// holding every byte for 1 ms in each direction. Medians are printed, never judged.
//
// - Per move and per change: the round trips of all the program's connections together, the
//   bytes it sent and of those the bytes of PutImage requests, counted from the injected motion
//   until the relay has carried nothing for 150 ms.
// - The time of a change of window: from just before the injected motion onto the other window
//   until the outline shows there, read off the pixel in the middle of the window's left edge
//   (the outline inverts it); the reader's own connection goes straight to the server.
//
// It takes for granted what browser_bench does of the screen (no window manager, the outline
// changes the pixels under it, the start field red during inspection, controls where their
// window's stored layout puts them), and room for two windows of 300x200 side by side beside the
// main window, at the top of the screen or further down.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "counting_relay.h"
#include "forms/layout.h"
#include "intro/intro_layout.h"
#include "wndpeek/form1_layout.h"
#include "x_user.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::string_view kProgramClass = "FENSTERLOT";
constexpr std::chrono::milliseconds kQuiet{150}, kLongest{10000};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle value; of an even number, the lower of the two in the middle.
template <class T>
T Median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// The point `across` of the width into control `name` of a window with `layout` shown at `inside`.
std::pair<int, int> ControlPoint(const forms::FormLayout& layout, const Box& inside, std::string_view name,
                                 double across = 0.5) {
    const double dpi = inside.width * double{forms::kTwipsPerInch} / layout.insideWidth;
    for (const forms::ControlLayout& control : layout.controls)
        if (control.name == name)
            return {inside.x + forms::TwipsToPixels(control.left + static_cast<int>(control.width * across), dpi),
                    inside.y + forms::TwipsToPixels(control.top + control.height / 2, dpi)};
    std::abort();  // the layouts are compiled in: a wrong name is a bug here
}

bool IsPureRed(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) >= 0xC0 && (rgb >> 8 & 0xFF) <= 0x40 && (rgb & 0xFF) <= 0x40; }

// Two plain white top-level windows of this benchmark's own, on a connection straight to the server.
class TwoWindows {
public:
    TwoWindows(const std::string& display, const Box& a, const Box& b)
        : c_(xcb_connect(display.c_str(), nullptr)) {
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
        }
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // all shown
    }
    ~TwoWindows() { xcb_disconnect(c_); }
    TwoWindows(const TwoWindows&) = delete;
    TwoWindows& operator=(const TwoWindows&) = delete;

private:
    xcb_connection_t* c_;
};

struct PerStep {
    std::vector<long> roundTrips;
    std::vector<std::uint64_t> bytes, putImage;
    std::vector<double> ms;
    void Add(const Traffic& t) {
        roundTrips.push_back(t.roundTrips);
        bytes.push_back(t.bytes);
        putImage.push_back(t.putImage);
    }
};

void PrintTraffic(const char* what, const PerStep& s, long connections, const char* steps) {
    std::printf("inspection through a relay (%ld connections, no MIT-SHM): per %s %ld round trips, %llu bytes sent, "
                "of them PutImage %llu bytes (medians of %zu %s)\n",
                connections, what, Median(s.roundTrips), static_cast<unsigned long long>(Median(s.bytes)),
                static_cast<unsigned long long>(Median(s.putImage)), s.roundTrips.size(), steps);
}

int Fail(const char* what) {
    std::printf("inspection through a relay: %s\n", what);
    return 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    if (argc < 2 || argc > 3) {
        std::fputs("usage: window_change_bench BIN [MOVES]\n", stderr);
        return 2;
    }
    const int moves = argc > 2 ? std::atoi(argv[2]) : 11;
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
    const auto step = [&] { return Limit{Clock::now() + kLongest, [&] { return program.Running(); }}; };

    xcb_window_t about = 0, main = 0;
    if (user.AwaitMapped(kProgramClass, intro::IntroLayout().caption, step(), about) != Waited::Done ||
        user.AwaitAnswers(about, step()) != Waited::Done)
        return Fail("no About window");
    const auto ok = ControlPoint(intro::IntroLayout(), user.InsideOnScreen(about), "OK");
    user.MoveTo(ok.first, ok.second);
    user.Press();
    user.Release();
    if (user.AwaitMapped(kProgramClass, wndpeek::Form1Layout().caption, step(), main) != Waited::Done ||
        user.AwaitAnswers(main, step()) != Waited::Done)
        return Fail("no main window after \"OK\"");

    // Two windows side by side, in the screen's top row or else further down, clear of the main window.
    const Box form = user.InsideOnScreen(main);
    const auto clear = [&](int y) { return y + 260 < form.y || y > form.y + form.height + 20 || form.x > 760; };
    int row = 40;
    while (!clear(row)) row += 300;
    const Box a{40, row, 300, 200}, b{400, row, 300, 200};
    TwoWindows windows(server, a, b);
    const auto centre = [](const Box& w) { return std::pair{w.x + w.width / 2, w.y + w.height / 2}; };
    const auto edge = [](const Box& w) { return std::pair{w.x, w.y + w.height / 2}; };
    const std::uint32_t plainA = user.Pixel(edge(a).first, edge(a).second);
    const std::uint32_t plainB = user.Pixel(edge(b).first, edge(b).second);

    const auto field = ControlPoint(wndpeek::Form1Layout(), form, "Label7", 0.02);
    user.MoveTo(field.first, field.second);
    user.Press();
    user.Release();
    for (auto limit = step();;) {
        if (user.AwaitAnswers(main, limit) != Waited::Done) return Fail("inspection mode did not start");
        if (IsPureRed(user.Pixel(field.first, field.second))) break;
    }
    // Waits until the outline shows on window `w`, whose edge pixel is `plain` without it.
    const auto awaitOutline = [&](const Box& w, std::uint32_t plain) {
        const auto end = Clock::now() + kLongest;
        while (user.Pixel(edge(w).first, edge(w).second) == plain)
            if (Clock::now() > end || !program.Running()) return false;
        return true;
    };
    user.MoveTo(centre(a).first, centre(a).second);
    if (!awaitOutline(a, plainA)) return Fail("no outline on the first window");
    relay.AwaitQuiet(kQuiet, kLongest);

    PerStep within;
    for (int i = 0; i < moves; ++i) {
        const Traffic before = relay.Now();
        user.MoveTo(centre(a).first + (i % 2 ? 20 : -20), centre(a).second + (i % 5) * 7 - 14);
        relay.AwaitQuiet(kQuiet, kLongest);
        within.Add(relay.Now() - before);
    }
    PerStep changes, delayed;
    bool onA = true;
    for (PerStep* steps : {&changes, &delayed}) {
        relay.SetDelay(steps == &delayed ? std::chrono::milliseconds(1) : std::chrono::milliseconds(0));
        for (int i = 0; i < moves; ++i) {
            const Box& to = onA ? b : a;
            const Traffic before = relay.Now();
            const auto start = Clock::now();
            user.MoveTo(centre(to).first, centre(to).second);
            if (!awaitOutline(to, onA ? plainB : plainA)) return Fail("no outline after a change of window");
            steps->ms.push_back(Milliseconds(Clock::now() - start));
            relay.AwaitQuiet(kQuiet, kLongest);
            steps->Add(relay.Now() - before);
            onA = !onA;
        }
    }
    const long connections = relay.Now().connections;
    PrintTraffic("move within a window", within, connections, "moves");
    PrintTraffic("change of window", changes, connections, "changes");
    std::printf("inspection through a relay: change of window until the outline shows on the new window %.2f ms; "
                "with 1 ms held each way on the relay %.2f ms (%ld round trips) (medians of %d changes each)\n",
                Median(changes.ms), Median(delayed.ms), Median(delayed.roundTrips), moves);
    std::fflush(stdout);
    return 0;
}
