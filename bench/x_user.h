// The benchmarks' user at the X server: sees another program's top-level windows come and go,
// reads pixels off the screen, moves the pointer and presses its button through XTest, and asks a
// window's client whether it has caught up with everything sent to it (_NET_WM_PING).
//
// It expects what bench/run's Xvfb gives: no window manager, so that a program's top-level
// windows are children of the root window and their inside areas lie where the program put them.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace bench {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// How a wait ended.
enum class Waited { Done, TimedOut, ProgramEnded, ConnectionBroken };

// What a wait that did not end in Waited::Done came to, for a report: "no result within 20 s",
// "the program ended", "the connection to the X server broke".
std::string WhyNotDone(Waited waited, std::chrono::seconds limit);

// What a wait may take: until `end`, and only while `programRuns` holds (where it is given).
struct Limit {
    std::chrono::steady_clock::time_point end;
    std::function<bool()> programRuns;
};

class XUser {
public:
    // Connects to $DISPLAY and from then on hears of every top-level window mapped, unmapped or
    // destroyed, and of every answer to a ping.
    XUser();
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;
    bool Ok() const { return screen_ != nullptr; }

    // The mapped top-level window whose WM_CLASS class part is `wmClass` and whose title
    // (_NET_WM_NAME, else WM_NAME) is `title`; 0 if there is none.
    xcb_window_t FindTopLevel(std::string_view wmClass, std::string_view title);
    // Waits until such a window is mapped (at once if it is already there) and gives it.
    Waited AwaitMapped(std::string_view wmClass, std::string_view title, const Limit& limit, xcb_window_t& window);
    // Waits until the window is unmapped or destroyed (at once if it is no longer viewable).
    Waited AwaitGone(xcb_window_t window, const Limit& limit);
    // Sends the window's client a _NET_WM_PING and waits for its answer, then does so once more.
    // A Qt program answers as it handles the message in its event loop, and hands the events it
    // read before it (a map's expose, a pointer move) on to its widgets only after that batch of
    // X events; the second ping is sent once the first is answered, so its answer comes on a later
    // turn of the loop, after the widgets have had those events and painted what they changed.
    Waited AwaitAnswers(xcb_window_t window, const Limit& limit);

    // Whether a mapped override-redirect top-level window (a ring window of the outline, say)
    // covers the point x, y of the screen.
    bool OverrideRedirectAt(int x, int y);

    // The window's inside area in screen coordinates.
    Box InsideOnScreen(xcb_window_t window);
    // The colour of one pixel of the screen as 0xRRGGBB.
    std::uint32_t Pixel(int x, int y);

    // The user's hand, through XTest; each returns once the server has carried it out.
    void MoveTo(int x, int y);
    void Press();
    void Release();

private:
    Waited Await(const Limit& limit, const std::function<bool(const xcb_generic_event_t&)>& matches);
    bool IsProgramWindow(xcb_window_t window, std::string_view wmClass, std::string_view title);
    std::string Property(xcb_window_t window, xcb_atom_t property);
    xcb_atom_t Atom(std::string_view name);
    void Sync();

    xcb_connection_t* c_;
    const xcb_screen_t* screen_ = nullptr;
    const xcb_visualtype_t* visual_ = nullptr;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE, ping_ = XCB_ATOM_NONE, netWmName_ = XCB_ATOM_NONE;
    std::uint32_t pings_ = 0;  // each ping carries its own number, which the answer echoes
};

}  // namespace bench
