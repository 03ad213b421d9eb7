// The real program on an X server of its own: what launch shows, OK by Enter and Esc, where its
// windows go beside a panel, and how it ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "helper/waiting.h"
#include "helper/x_test_support.h"

// Runs the program as a child process and watches it over a separate xcb connection, finding its
// windows by class and caption and measuring their outer frames. The fixture first waits for the
// window manager, if the environment names one, and only then starts the program. Keys are sent by
// xdotool after the target window has been given the focus. What follows an input is polled with
// WaitUntil, since the program, the window manager and the X server each act in their own time.
// The child inherits this process's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Polls `done` until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The program under test as a child process; killed and reaped if the test leaves it running.
class Child {
public:
    explicit Child(const std::string& path) {
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        // posix_spawn returns an error number and may leave the pid unspecified, so a failure is
        // recorded as -1, which the other methods treat as not started.
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Child() {
        // Once Status has reaped the process its pid may belong to another one, so a recorded
        // status must prevent the kill.
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Two copies would both kill and reap the same process.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // The exit status once the process has ended, none while it runs.
    std::optional<int> Status() {
        if (!status_ && pid_ > 0) {
            int status = 0;
            // With WNOHANG, waitpid gives 0 while the child runs and its pid just once, when it is
            // reaped. The status is therefore kept for later calls, which could not get it again.
            if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    // The raw wait status, to be read with WIFEXITED and WEXITSTATUS: an exit code of 3 is stored
    // as 768 on Linux.
    std::optional<int> status_;
};

// xcb allocates replies with malloc and leaves them to the caller, so they need free and not the
// delete that unique_ptr uses by default.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

struct Box {
    int x, y, width, height;
};

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the destructor disconnects in either case. The screen data belongs to the connection and
        // must not be used after it.
        if (!xcb_connection_has_error(connection_)) screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Must hold before Width, Height or Root is called, as they dereference screen_.
    bool Ok() const { return screen_ != nullptr; }
    int Width() const { return screen_->width_in_pixels; }
    int Height() const { return screen_->height_in_pixels; }
    xcb_window_t Root() const { return screen_->root; }

    xcb_atom_t Atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    bool SelectionOwned(const char* selection) {
        Reply<xcb_get_selection_owner_reply_t> r(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, Atom(selection)), nullptr));
        return r && r->owner != XCB_WINDOW_NONE;
    }

    std::string Property(xcb_window_t window, xcb_atom_t property) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (!r) return {};
        // Built with an explicit length because a value may contain NUL bytes, as WM_CLASS does.
        return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
    }

    // The program's mapped windows with this caption (WM_CLASS class "FENSTERLOT"), anywhere in the tree.
    std::vector<xcb_window_t> ProgramWindows(const std::string& caption) {
        std::vector<xcb_window_t> found;
        Collect(Root(), caption, found);
        return found;
    }

    // The window's outer rectangle on the screen: its frame's, where a window manager framed it.
    Box Outer(xcb_window_t window) {
        xcb_window_t top = window;
        for (;;) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, top), nullptr));
            // Climbs until the parent is the root: a client inside a frame ends at the frame, an
            // unframed window at itself.
            if (!tree || tree->parent == Root() || tree->parent == XCB_WINDOW_NONE) break;
            top = tree->parent;
        }
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, top), nullptr));
        if (!g) return {0, 0, 0, 0};
        const int border = g->border_width;
        // X reports the size without the border but the position with it, so a width of 200 with a
        // border of 1 gives 202. The position is relative to the root, because `top` is its direct
        // child.
        return {g->x, g->y, g->width + 2 * border, g->height + 2 * border};
    }

    // Asks the window manager to close the window, as its close button does.
    void RequestClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2;  // from a pager or taskbar, as a user's request
        // The request goes to the root window with the substructure masks, which is where a window
        // manager listens for it; the window to close is named inside the event.
        xcb_send_event(connection_, 0, Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        // No reply is awaited here that would push the event out, so the buffer is flushed by
        // hand.
        xcb_flush(connection_);
    }

private:
    void Collect(xcb_window_t window, const std::string& caption, std::vector<xcb_window_t>& found) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree) return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t child = children[i];
            Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, child), nullptr));
            // Skips the whole subtree, since nothing below an unmapped window can be viewable.
            // Windows destroyed between two requests give a null reply and are passed over too.
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            const std::string wmClass = Property(child, XCB_ATOM_WM_CLASS);
            const std::string name = Property(child, Atom("_NET_WM_NAME"));
            // WM_CLASS holds the instance and the class, each closed by a NUL. Including that NUL
            // makes the name end there: "FENSTERLOT-X" does not match. It is appended separately
            // because a literal converted to a string would stop at it.
            if (wmClass.find(std::string("FENSTERLOT") + '\0') != std::string::npos &&
                (name.empty() ? Property(child, XCB_ATOM_WM_NAME) : name) == caption) {
                found.push_back(child);
            }
            // Descends into every viewable window, matching or not, since a window manager's frame
            // holds the client one level or more below the root.
            Collect(child, caption, found);
        }
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
};

// The command's exit code; -2 when it still ran after 20 s (it is killed).
int Shell(const std::string& command) { return fensterlot::testing::RunShell(command).value_or(-2); }

class ProgramOnX : public testing::Test {
protected:
    void SetUp() override {
        AwaitWindowManager();
        if (HasFatalFailure() || IsSkipped()) return;
        program.emplace(FENSTERLOT_PROGRAM);
        ASSERT_TRUE(program->Started());
    }

    void AwaitWindowManager() {
        ASSERT_TRUE(display.Ok()) << "no X server; run under scripts/with-x";
        if (std::string(std::getenv("FENSTERLOT_TEST_WM") ? std::getenv("FENSTERLOT_TEST_WM") : "") == "openbox") {
            withWm = true;
            // Up once it has its selection and names its check window on the root.
            ASSERT_TRUE(WaitUntil([&] {
                return display.SelectionOwned("WM_S0") &&
                       !display.Property(display.Root(), display.Atom("_NET_SUPPORTING_WM_CHECK")).empty();
            })) << "openbox did not start";
        }
    }

    // The one mapped program window with this caption, once it is there.
    xcb_window_t Await(const std::string& caption) {
        xcb_window_t window = 0;
        WaitUntil([&] {
            const auto found = display.ProgramWindows(caption);
            // Two windows with the same caption are not accepted; polling goes on until just one
            // is left. After the time limit the result is 0, which is no window's id.
            if (found.size() == 1) window = found[0];
            return window != 0;
        });
        return window;
    }

    bool Gone(const std::string& caption) {
        // Also true if the window never appeared or the program has ended, so callers wait for the
        // window first and check the process separately.
        return WaitUntil([&] { return display.ProgramWindows(caption).empty(); });
    }

    // A key press given to this window, through the keyboard as a user would press it.
    void PressKey(xcb_window_t window, const char* key) {
        const std::string id = std::to_string(window);
        // With a window manager the activation is requested from it; without one xdotool sets the
        // input focus directly. Both wait for the change, so that the key does not reach another
        // window.
        const std::string focus = withWm ? "windowactivate --sync " + id : "windowfocus --sync " + id;
        // A failure here leaves only this helper; the calling test goes on and fails at its next
        // check.
        ASSERT_EQ(Shell("xdotool " + focus + " sleep 0.2 key " + key), 0);
    }

    std::optional<int> AwaitExit() {
        WaitUntil([&] { return program->Status().has_value(); });
        return program->Status();
    }

    // Declared before program, so the child is killed and reaped before the connection closes.
    Display display;
    bool withWm = false;
    std::optional<Child> program;  // started once a window manager that the test needs is up
};

TEST_F(ProgramOnX, launch_shows_only_the_about_window_centred_on_the_screen) {
    const xcb_window_t about = Await("Info");
    ASSERT_NE(about, 0u) << "no About window";
    EXPECT_TRUE(display.ProgramWindows("Fensterlot").empty()) << "the main window is shown before OK";
    const Box box = display.Outer(about);
    // Twips are rounded to pixels on the way: one pixel either way.
    EXPECT_NEAR(box.x + box.width / 2.0, display.Width() / 2.0, 1.0);
    EXPECT_NEAR(box.y + box.height / 2.0, display.Height() / 2.0, 1.0)
        << box.x << "," << box.y << " " << box.width << "x" << box.height;
}

class OkKey : public ProgramOnX, public testing::WithParamInterface<const char*> {};

TEST_P(OkKey, key_acts_as_ok_the_main_window_comes_bottom_right_and_the_about_window_goes) {
    const xcb_window_t about = Await("Info");
    ASSERT_NE(about, 0u);
    PressKey(about, GetParam());
    const xcb_window_t main = Await("Fensterlot");
    ASSERT_NE(main, 0u) << "no main window after " << GetParam();
    EXPECT_TRUE(Gone("Info")) << "the About window stays";
    // The vanished About window alone would also fit a program that has ended, so the process is
    // checked as well.
    EXPECT_FALSE(program->Status()) << "the program ended";
    // Polled because a window can be viewable before it has reached its final place. On a screen
    // 1280 wide, a box at 980 with width 300 touches the right edge exactly.
    ASSERT_TRUE(WaitUntil([&] {
        const Box box = display.Outer(main);
        return std::abs(box.x + box.width - display.Width()) <= 1 && std::abs(box.y + box.height - display.Height()) <= 1;
    })) << "main window at " << display.Outer(main).x << "," << display.Outer(main).y << " size "
        << display.Outer(main).width << "x" << display.Outer(main).height << " on " << display.Width() << "x"
        << display.Height();
}

INSTANTIATE_TEST_SUITE_P(Program, OkKey, testing::Values("Return", "Escape"),
                         [](const auto& info) { return std::string(info.param); });

// A panel of another client's along the bottom edge, which keeps its 40 rows with a strut; the
// window manager leaves them out of its work area (_NET_WORKAREA) before the program starts.
class ProgramBesideDock : public ProgramOnX {
protected:
    static constexpr int kDockHeight = 40;

    void SetUp() override {
        AwaitWindowManager();
        if (HasFatalFailure()) return;
        if (!withWm) GTEST_SKIP() << "needs a window manager to make the work area (--wm openbox)";
        dock.emplace(std::vector<std::string>{"--dock-bottom", std::to_string(kDockHeight), "--title", "Leiste"});
        program.emplace(FENSTERLOT_PROGRAM);
        ASSERT_TRUE(program->Started());
    }

    std::optional<fensterlot::testing::TestWindows> dock;
};

TEST_F(ProgramBesideDock, the_windows_keep_to_the_work_area_the_main_window_sits_on_the_dock) {
    const int workHeight = display.Height() - kDockHeight;
    const xcb_window_t about = Await("Info");
    ASSERT_NE(about, 0u) << "no About window";
    const Box aboutBox = display.Outer(about);
    EXPECT_NEAR(aboutBox.x + aboutBox.width / 2.0, display.Width() / 2.0, 1.0);
    EXPECT_NEAR(aboutBox.y + aboutBox.height / 2.0, workHeight / 2.0, 1.0)
        << aboutBox.x << "," << aboutBox.y << " " << aboutBox.width << "x" << aboutBox.height;

    PressKey(about, "Return");
    const xcb_window_t main = Await("Fensterlot");
    ASSERT_NE(main, 0u) << "no main window";
    // Its frame's right edge on the screen's, its bottom edge on the dock's top edge.
    Box box{};
    EXPECT_TRUE(WaitUntil([&] {
        box = display.Outer(main);
        return box.x + box.width == display.Width() && box.y + box.height == workHeight;
    })) << "main window at " << box.x << "," << box.y << " size " << box.width << "x" << box.height << " on "
        << display.Width() << "x" << display.Height() << ", the dock's top edge at " << workHeight;
}

TEST_F(ProgramOnX, closing_the_main_window_ends_the_program_with_exit_code_0) {
    const xcb_window_t about = Await("Info");
    ASSERT_NE(about, 0u);
    PressKey(about, "Return");
    const xcb_window_t main = Await("Fensterlot");
    ASSERT_NE(main, 0u);
    PressKey(main, "Escape");  // presses "Schließen"
    const auto status = AwaitExit();
    ASSERT_TRUE(status) << "the program still runs";
    // WEXITSTATUS means something only after a normal exit; a program ended by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST_F(ProgramOnX, closing_the_about_window_through_the_window_manager_ends_the_program) {
    // The close request is addressed to a window manager, so without one nothing would act on it.
    if (!withWm) GTEST_SKIP() << "needs a window manager (--wm openbox)";
    const xcb_window_t about = Await("Info");
    ASSERT_NE(about, 0u);
    display.RequestClose(about);
    bool mainShown = false;
    WaitUntil([&] {
        // Remembers a main window seen at any poll, even if it is gone again by the time the
        // program ends.
        mainShown = mainShown || !display.ProgramWindows("Fensterlot").empty();
        return program->Status().has_value();
    });
    const auto status = program->Status();
    ASSERT_TRUE(status) << "the program still runs";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(mainShown) << "the main window was shown";
}

}  // namespace
