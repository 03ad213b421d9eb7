// The program's resident set while it inspects: the main window and browser on Qt and X11, driven by XTest over a tree of windows.
//
// usage: memory_bench TOP SECONDS OPENINGS
// TOP is the (mapped) top window of a tree another program made. For SECONDS the pointer moves
// in inspection mode over the tree's windows; then the browser is opened OPENINGS times on TOP.
// Prints the resident set at the start, during the moves and after each opening, and the peak.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "forms/qt/qt_input_source.h"
#include "forms/qt/qt_toolkit.h"
#include "more/browser.h"
#include "winops/handle_text.h"
#include "winops/x11/x11_open.h"
#include "wndpeek/form1_layout.h"
#include "wndpeek/main_window.h"

namespace {

// The resident set of this process in KiB (VmRSS), and its peak (VmHWM).
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The driver's own connection: where windows are, and the user's hand.
class Hand {
public:
    Hand() : c_(xcb_connect(nullptr, nullptr)) { root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
    ~Hand() { xcb_disconnect(c_); }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;
    bool Ok() const { return xcb_connection_has_error(c_) == 0; }

    // A window's top-left inside corner on the screen.
    std::pair<int, int> Origin(xcb_window_t w) {
        auto* r = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        std::pair<int, int> origin{r ? r->dst_x : 0, r ? r->dst_y : 0};
        std::free(r);
        return origin;
    }
    void Move(int x, int y) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
        Sync();
    }
    void Click() {
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
        Settle(30);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
    }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

int Run(xcb_window_t top, int seconds, int openings) {
    Hand hand;
    forms::qt::QtToolkit toolkit;
    forms::qt::QtInputSource input{toolkit};
    const std::unique_ptr<winops::WindowSystem> ws = winops::x11::OpenX11WindowSystem(&input);
    if (!hand.Ok() || !ws) {
        std::fputs("memory_bench: no X server\n", stderr);
        return 1;
    }
    wndpeek::MainWindow window(toolkit, *ws);
    window.form().Show(false);
    if (!WaitUntil([&] { return window.form().IsShown(); })) return 1;
    Settle(300);
    const long startKiB = StatusKiB("VmRSS");
    std::printf("memory: %ld KiB at start\n", startKiB);

    // The release over the start field.
    const auto [mx, my] = hand.Origin(static_cast<xcb_window_t>(window.form().WindowHandle()));
    const auto& field = wndpeek::Form1Control("Label7");
    hand.Move(mx + toolkit.ToPixels(field.left + field.width / 4), my + toolkit.ToPixels(field.top + field.height / 2));
    hand.Click();
    if (!WaitUntil([&] { return window.IsTracking(); })) {
        std::fputs("memory_bench: inspection mode did not start\n", stderr);
        return 1;
    }

    // Moves across the corner where the tree's windows lie one over another, and the open part
    // of the top window, so that nearly every move changes the window outlined.
    const auto [tx, ty] = hand.Origin(top);
    QElapsedTimer clock;
    clock.start();
    long moves = 0, changes = 0;
    winops::Hwnd last = 0;
    int nextReport = 10;
    while (clock.elapsed() < seconds * 1000L) {
        const int x = tx + static_cast<int>((moves * 7) % 90), y = ty + static_cast<int>((moves * 13) % 80);
        hand.Move(x, y);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        ++moves;
        if (window.OutlinedWindow() != last) {
            last = window.OutlinedWindow();
            ++changes;
        }
        if (clock.elapsed() >= nextReport * 1000L) {
            std::printf("memory: %ld KiB after %d s of inspection (%ld moves, %ld changes of window)\n",
                        StatusKiB("VmRSS"), nextReport, moves, changes);
            std::fflush(stdout);
            nextReport += 10;
        }
    }
    // The last move onto the top window itself, then the release that ends inspection mode.
    hand.Move(tx + 300, ty + 300);
    if (!WaitUntil([&] { return window.OutlinedWindow() == static_cast<winops::Hwnd>(top); })) {
        std::fputs("memory_bench: the top window was never outlined\n", stderr);
        return 1;
    }
    hand.Click();
    WaitUntil([&] { return !window.IsTracking(); });
    const long afterMovesKiB = StatusKiB("VmRSS");
    std::printf("memory: %ld KiB after %ld moves, %ld changes of window\n", afterMovesKiB, moves, changes);

    // "Mehr..." again and again; each browser is closed once it lists the tree.
    long firstKiB = 0, lastKiB = 0, highestKiB = afterMovesKiB;
    for (int i = 0; i < openings; ++i) {
        int listed = 0;
        long shownKiB = 0;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!window.Form2.IsLoaded() || !window.Form2().form().IsShown()) return;
            listed = window.Form2().form().outline("list1").ListCount();
            shownKiB = StatusKiB("VmRSS");
            window.Form2().form().Unload();
        });
        closer.start();
        window.form().button("Command2").SetValue(true);  // returns when the browser is closed
        closer.stop();
        Settle(50);
        lastKiB = StatusKiB("VmRSS");
        // The first opening fills Qt's caches once; growth is counted from the second on.
        if (i == std::min(1, openings - 1)) firstKiB = lastKiB;
        highestKiB = std::max({highestKiB, shownKiB, lastKiB});
        std::printf("memory: %ld KiB with browser %d open (%d lines), %ld KiB after closing it\n", shownKiB,
                    i + 1, listed, lastKiB);
        std::fflush(stdout);
    }
    const long peakKiB = std::max(highestKiB, StatusKiB("VmHWM"));
    std::printf("memory: peak %ld KiB (%.1f MB, goal under 60 MB); growth over inspection %+ld KiB, "
                "over browser openings 2 to %d %+ld KiB\n",
                peakKiB, static_cast<double>(peakKiB) / 1024.0, afterMovesKiB - startKiB, openings,
                lastKiB - firstKiB);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: memory_bench TOP SECONDS OPENINGS\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const auto top = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    return Run(top, std::atoi(argv[2]), std::atoi(argv[3]));
}
