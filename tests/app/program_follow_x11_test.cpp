// The real program follows the desktop under a resting pointer (the outlined window moved, resized, hidden, killed, retitled, covered or destroyed: the outline and the particulars show what is there now), and its backend's own connection makes no round trip for a pointer move, a change of window or a desktop change while it inspects.
#include <gtest/gtest.h>

#include <signal.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "helper/x_clients_relay.h"
#include "helper/x_test_support.h"
#include "program_on_x.h"

namespace {

using namespace fensterlot::testing;
using namespace std::chrono_literals;

// How long the program may take to follow one change.
constexpr auto kFollowLimit = 5s;
// The helper's windows: the one outlined, another beneath it where a case wants one, and one that
// comes over the pointer's spot.
constexpr std::uint32_t kTargetColour = 0x808080, kBeneathColour = 0x506070, kCoverColour = 0x305070;
const std::string kNewTitle = "Folgefenster umbenannt";

// The ring on a window: its pen of 3 pixels along the window's outer edges, clipped to the
// window, covers the outer 2 pixels of each side.
constexpr int kRingBand = 2;

using Points = std::vector<ScreenPixels::Point>;

Points RingBand(const ScreenRect& r) {
    Points band;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (std::min({x - r.x, r.x + r.width - 1 - x, y - r.y, r.y + r.height - 1 - y}) < kRingBand)
                band.push_back({x, y});
    return band;
}

// RRGGBB, as the helper takes a colour.
std::string Hex(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

bool Composited() {
    const char* compositor = std::getenv("FENSTERLOT_TEST_COMPOSITOR");
    return compositor != nullptr && *compositor != '\0';
}

class ProgramFollowsTheDesktop;

// What becomes of the outlined window while the pointer rests on it, and what lies under the
// pointer afterwards.
struct Case {
    enum class Then { kSameWindow, kWindowBeneath, kCover, kRoot };
    const char* name;
    testing::AssertionResult (ProgramFollowsTheDesktop::*change)();
    Then then;
    bool retitles = false;  // the particulars then show kNewTitle
};

class ProgramFollowsTheDesktop : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        displayName = name;
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(WaitForCompositor()) << "the compositing manager never came up";
        program.emplace(display);
        ASSERT_TRUE(program->OpenMainWindow());
        ASSERT_TRUE(program->StartInspection());
        mainFrame = program->MainFrame();
    }

    // One case from a pointer at rest on the root: the target made (above a window beneath where
    // the case wants one) and outlined, the pointer left on it, the change made; then the outline
    // and the particulars of what lies under the pointer now, within kFollowLimit.
    void Run(const Case& c) {
        Clear();
        display.MovePointer(kPark.first, kPark.second);
        if (c.then == Case::Then::kWindowBeneath)
            beneath.emplace(std::vector<std::string>{"--geometry", "500x400+20+20", "--colour", Hex(kBeneathColour),
                                                     "--title", "Fenster darunter"});
        const ScreenPixels withoutTarget = SettledScreen(display);
        target.emplace(std::vector<std::string>{"--geometry", "300x200+60+60", "--colour", Hex(kTargetColour),
                                                "--title", std::string("Folgefenster ") + c.name});
        const xcb_window_t top = target->Id("top");
        const ScreenRect before = display.OuterRect(top);
        spot = {before.x + before.width / 2, before.y + before.height / 2};
        const ScreenPixels targetUnringed = SettledScreen(display);
        display.MovePointer(spot.first, spot.second);
        ASSERT_TRUE(WaitFor([&] { return Ringed(display.Pixels(), before, kTargetColour); }))
            << "no outline on the window under the pointer, before any change";

        ASSERT_TRUE((this->*c.change)());

        xcb_window_t now = display.Root();
        std::uint32_t colour = 0;
        if (c.then == Case::Then::kSameWindow) now = top, colour = kTargetColour;
        if (c.then == Case::Then::kWindowBeneath) now = beneath->Id("top"), colour = kBeneathColour;
        if (c.then == Case::Then::kCover) now = cover->Id("top"), colour = kCoverColour;
        const ScreenRect shows = now == display.Root() ? ScreenRect{} : display.OuterRect(now);
        ASSERT_TRUE(now == display.Root() || shows.Contains(spot.first, spot.second))
            << "the window expected under the pointer does not lie there";
        // The pixels where the ring was before, as they were before the ring came (before the target
        // came, where it went); but for those of a window that came or moved there, and of the ring
        // now shown.
        const ScreenPixels& reference = c.then == Case::Then::kCover ? targetUnringed : withoutTarget;
        ScreenRect came;
        if (c.then == Case::Then::kSameWindow || c.then == Case::Then::kCover) came = display.OuterRect(display.TopLevel(now));
        const Points newBand = now == display.Root() ? Points{} : RingBand(shows);
        Points old;
        for (const auto& p : RingBand(before))
            if (!came.Contains(p.x, p.y) && !mainFrame.Contains(p.x, p.y) &&
                std::find(newBand.begin(), newBand.end(), p) == newBand.end())
                old.push_back(p);
        const auto oldRingGone = [&](const ScreenPixels& shown) {
            for (const auto& p : old)
                if (shown.At(p.x, p.y) != reference.At(p.x, p.y)) return false;
            return true;
        };
        const auto newRingShows = [&](const ScreenPixels& shown) {
            return now == display.Root() || Ringed(shown, shows, colour);
        };
        // Judged on the screen as the wait saw it last: a redraw later on takes the ring away for a moment.
        ScreenPixels shown;
        WaitFor([&] {
            shown = display.Pixels();
            return oldRingGone(shown) && newRingShows(shown);
        }, kFollowLimit);
        EXPECT_TRUE(oldRingGone(shown)) << "the ring stays where the window was outlined before the change";
        EXPECT_TRUE(newRingShows(shown)) << "no ring on the edges of window " << now << " under the pointer";

        const ChildProgram::End details = RunToEnd(FENSTERLOT_INFO, {"window", std::to_string(now)});
        ASSERT_EQ(details.exitCode, 0) << details.err;
        ASSERT_TRUE(program->TypeKeys(program->MainWindow(), "ctrl+c"));
        EXPECT_EQ(PastedOnceItIs(details.out), details.out) << "Ctrl+C copies other particulars than those of "
                                                              "window " << now << " under the pointer";
        if (c.retitles) {
            EXPECT_NE(details.out.find(kNewTitle), std::string::npos) << details.out;
        }
    }

    // The case's windows gone, the server's last word on them awaited.
    void Clear() {
        for (std::optional<TestWindows>* windows : {&cover, &target, &beneath}) {
            if (*windows) (*windows)->Stop();
            windows->reset();
        }
    }

public:
    // The changes, made through the test's own connection as any client may make them (a
    // window manager takes a move or a resize as a request); the kill is the helper's.
    testing::AssertionResult Move() {
        const ScreenRect was = display.OuterRect(Target());
        // Less than half the way to the pointer's spot, so that the spot stays on the window.
        Configure(XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, was.x + 80, was.y + 40);
        return Came([&] { return display.OuterRect(Target()).x != was.x; }, "the window did not move");
    }
    testing::AssertionResult Resize() {
        Configure(XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, 200, 130);
        return Came([&] { return display.OuterRect(Target()).width == 200; }, "the window kept its size");
    }
    testing::AssertionResult Unmap() {
        xcb_unmap_window(display.Connection(), Target());
        return Came([&] { return !program->Viewable(Target()); }, "the window stayed mapped");
    }
    testing::AssertionResult Kill() {
        kill(target->Pid(), SIGKILL);
        return Came([&] { return !WindowExists(display.Connection(), Target()); },
                    "the killed client's window stayed");
    }
    testing::AssertionResult Retitle() {
        xcb_connection_t* c = display.Connection();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, Target(), Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(kNewTitle.size()), kNewTitle.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, Target(), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(kNewTitle.size()), kNewTitle.data());
        return Came([&] { return display.NetWmName(Target()) == kNewTitle; }, "the title stayed");
    }
    testing::AssertionResult Cover() {
        cover.emplace(std::vector<std::string>{"--geometry",
                                               "200x150+" + std::to_string(spot.first - 100) + "+" +
                                                   std::to_string(spot.second - 75),
                                               "--colour", Hex(kCoverColour), "--title", "Deckfenster"});
        return testing::AssertionSuccess();
    }
    testing::AssertionResult Destroy() {
        xcb_destroy_window(display.Connection(), Target());
        return Came([&] { return !WindowExists(display.Connection(), Target()); }, "the window was not destroyed");
    }

protected:
    xcb_window_t Target() const { return target->Id("top"); }

    static testing::AssertionResult Came(const std::function<bool()>& condition, const char* otherwise) {
        if (WaitFor(condition)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << otherwise << " (waited 20 s)";
    }

    void Configure(std::uint16_t mask, int first, int second) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)};
        xcb_configure_window(display.Connection(), Target(), mask, values);
        xcb_flush(display.Connection());
    }

    xcb_atom_t Atom(const char* name) const { return display.Atom(name); }

    // Whether the ring shows on all of `window`'s band that lies outside the main window: the
    // band's pixels of the window's colour inverted, or under a compositing manager its black
    // and white stripes.
    bool Ringed(const ScreenPixels& shown, const ScreenRect& window, std::uint32_t colour) const {
        bool black = false, white = false;
        for (const auto& p : RingBand(window)) {
            if (!shown.Contains(p.x, p.y) || mainFrame.Contains(p.x, p.y)) continue;
            const std::uint32_t pixel = shown.At(p.x, p.y) & 0xFFFFFF;
            if (!Composited() && pixel != (~colour & 0xFFFFFF)) return false;
            if (Composited() && pixel != 0 && pixel != 0xFFFFFF) return false;
            black = black || pixel == 0;
            white = white || pixel == 0xFFFFFF;
        }
        return Composited() ? black && white : true;
    }

    ChildProgram::End RunToEnd(const std::string& path, const std::vector<std::string>& arguments) {
        ChildProgram child(path, arguments, displayName);
        return child.WaitForEnd(std::chrono::seconds(20)).value_or(ChildProgram::End{});
    }

    // The CLIPBOARD as another client pastes it, once it holds `expected` (at most kFollowLimit):
    // what it held last otherwise.
    std::string PastedOnceItIs(const std::string& expected) {
        std::string pasted;
        WaitFor([&] {
            pasted = RunToEnd(FENSTERLOT_SELECTION, {}).out;
            return pasted == expected;
        }, kFollowLimit);
        return pasted;
    }

    // Where the pointer waits between cases: on the root, clear of every window.
    const std::pair<int, int> kPark{10, 600};

    Display display;
    std::string displayName;
    std::optional<ProgramOnX> program;
    ScreenRect mainFrame;
    std::optional<TestWindows> beneath, target, cover;
    std::pair<int, int> spot;
};

using Then = Case::Then;
const Case kCases[] = {
    {"moved", &ProgramFollowsTheDesktop::Move, Then::kSameWindow},
    {"resized", &ProgramFollowsTheDesktop::Resize, Then::kSameWindow},
    {"unmapped", &ProgramFollowsTheDesktop::Unmap, Then::kWindowBeneath},
    {"killed", &ProgramFollowsTheDesktop::Kill, Then::kWindowBeneath},
    {"retitled", &ProgramFollowsTheDesktop::Retitle, Then::kSameWindow, true},
    {"covered", &ProgramFollowsTheDesktop::Cover, Then::kCover},
    {"destroyed", &ProgramFollowsTheDesktop::Destroy, Then::kRoot},
};

// One program for all cases, one after another; each case says its name where it fails.
TEST_F(ProgramFollowsTheDesktop, outline_and_particulars_follow_each_change_under_a_resting_pointer) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Run(c);
    }
}

// The program's X connections, in the order it makes them: the first asks whether a server
// answers and ends without a request; the second is Qt's xcb plugin's, made in QApplication's
// constructor (its first request a QueryExtension); the third the backend's own, opened right
// after; later ones come when needed (the forms layer's probe of a window manager's frame, at the
// first window's load). The test makes sure of the third by what only the backend does: it makes
// the ring windows, so its connection creates windows when the outline goes to another window,
// and Qt's does not. Qt's round trips (the labels' painting) are not counted. Every reply counts,
// one the backend would take in later unawaited too: none is due for these steps, whose every
// question the mirror of the window tree answers.
constexpr std::size_t kBackendConnection = 2;
constexpr std::uint8_t kCreateWindow = 1;

// The program with its connections through a relay that counts each one's round trips.
class BackendRoundTrips : public testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        ASSERT_TRUE(name != nullptr && display.Ok()) << "no X server; run under scripts/with-x";
        ASSERT_TRUE(WaitForWindowManager()) << "the window manager never came up";
        ASSERT_TRUE(WaitForCompositor()) << "the compositing manager never came up";
        relay.emplace(name);
        // The relay passes bytes, not the descriptors that MIT-SHM hands the server with them.
        program.emplace(display, std::vector<std::string>{"DISPLAY=" + relay->Display(), "QT_XCB_NO_MITSHM=1"});
    }

    std::pair<int, int> Centre(xcb_window_t window) const {
        const ScreenRect r = display.OuterRect(window);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Whether the outline shows on `window`, a window of one colour: the middle of its left edge
    // differs from its centre.
    bool Ringed(xcb_window_t window) const {
        const ScreenRect r = display.OuterRect(window);
        return Pixel(display, r.x, r.y + r.height / 2) != Pixel(display, r.x + r.width / 2, r.y + r.height / 2);
    }
    long BackendRoundTripsSoFar() const { return relay->Of(kBackendConnection).roundTrips; }
    std::array<std::uint64_t, 256> BackendReplies() const { return relay->RepliesByOpcode(kBackendConnection); }
    // The requests the backend has had replies to since `before`, for a failure's message.
    std::string AnsweredSince(const std::array<std::uint64_t, 256>& before) const {
        static const std::map<int, const char*> names = {
            {3, "GetWindowAttributes"}, {14, "GetGeometry"}, {15, "QueryTree"}, {16, "InternAtom"},
            {20, "GetProperty"}, {38, "QueryPointer"}, {40, "TranslateCoordinates"}, {43, "GetInputFocus"},
            {73, "GetImage"}, {98, "QueryExtension"}};
        const std::array<std::uint64_t, 256> now = BackendReplies();
        std::string text = "; replies to:";
        for (int opcode = 0; opcode < 256; ++opcode) {
            const std::uint64_t count = now[opcode] - before[opcode];
            if (count == 0) continue;
            const auto name = names.find(opcode);
            text += " " + (name != names.end() ? std::string(name->second) : "opcode " + std::to_string(opcode)) +
                    " x" + std::to_string(count);
        }
        return text;
    }
    // Once every connection has been quiet a while: the program has done what it was given.
    void AwaitQuiet() const {
        EXPECT_TRUE(relay->AwaitQuiet(200ms, 10s)) << "the program's connections never went quiet for 200 ms";
    }

    Display display;
    std::optional<XClientsRelay> relay;
    std::optional<ProgramOnX> program;
};

TEST_F(BackendRoundTrips, none_per_pointer_move_change_of_window_or_desktop_change_once_inspecting) {
    TestWindows windows({"--geometry", "400x200+60+60", "--children", "2"});
    const xcb_window_t left = windows.Id("child0"), right = windows.Id("child1");
    ASSERT_TRUE(program->OpenMainWindow());
    // Inspection started: from here on the backend follows the desktop.
    ASSERT_TRUE(program->StartInspection());
    display.MovePointer(Centre(left).first, Centre(left).second);
    ASSERT_TRUE(WaitFor([&] { return Ringed(left); })) << "no outline on the left window";
    ASSERT_GT(relay->Connections(), kBackendConnection) << "the program made fewer connections than it does";
    const XClientsRelay::Tally check = relay->Of(0);
    EXPECT_TRUE(check.ended && check.requests == 0) << "the first connection is not the check that a server answers";
    const std::uint64_t qtCreated = relay->Requests(1, kCreateWindow);
    const std::uint64_t backendCreated = relay->Requests(kBackendConnection, kCreateWindow);
    display.MovePointer(Centre(right).first, Centre(right).second);
    ASSERT_TRUE(WaitFor([&] { return Ringed(right); })) << "no outline on the right window";
    EXPECT_GT(relay->Requests(kBackendConnection, kCreateWindow), backendCreated)
        << "connection " << kBackendConnection << " did not make the ring windows: it is not the backend's";
    EXPECT_EQ(relay->Requests(1, kCreateWindow), qtCreated) << "Qt's connection made windows for the outline";
    // What the first outlines ask once is asked; the pointer goes back.
    display.MovePointer(Centre(left).first, Centre(left).second);
    ASSERT_TRUE(WaitFor([&] { return Ringed(left); })) << "no outline on the left window after the right one";
    AwaitQuiet();

    const long beforeMoves = BackendRoundTripsSoFar();
    const auto repliesBeforeMoves = BackendReplies();
    constexpr int kMoves = 10;
    for (int i = 1; i <= kMoves; ++i) {
        display.MovePointer(Centre(left).first + (i % 2 ? 3 * i : -3 * i), Centre(left).second + i);
        AwaitQuiet();
    }
    EXPECT_EQ(BackendRoundTripsSoFar() - beforeMoves, 0)
        << "round trips for " << kMoves << " moves within a window" << AnsweredSince(repliesBeforeMoves);

    const long beforeChanges = BackendRoundTripsSoFar();
    const auto repliesBeforeChanges = BackendReplies();
    constexpr int kChanges = 4;
    for (int i = 0; i < kChanges; ++i) {
        const xcb_window_t to = i % 2 ? left : right;
        display.MovePointer(Centre(to).first, Centre(to).second);
        ASSERT_TRUE(WaitFor([&] { return Ringed(to); })) << "no outline after change of window " << i;
        AwaitQuiet();
    }
    EXPECT_EQ(BackendRoundTripsSoFar() - beforeChanges, 0)
        << "round trips for " << kChanges << " changes of window" << AnsweredSince(repliesBeforeChanges);

    // A desktop change: the outlined window moves a little within its parent, under the pointer.
    const long beforeMove = BackendRoundTripsSoFar();
    const auto repliesBeforeMove = BackendReplies();
    const std::uint32_t x[] = {20};
    xcb_configure_window(display.Connection(), left, XCB_CONFIG_WINDOW_X, x);
    xcb_flush(display.Connection());
    ASSERT_TRUE(WaitFor([&] { return display.OuterRect(left).x == display.OuterRect(windows.Id("top")).x + 20; }))
        << "the left window did not move";
    ASSERT_TRUE(WaitFor([&] { return Ringed(left); }, kFollowLimit))
        << "no outline on the left window where it moved to: the move was not followed";
    AwaitQuiet();
    EXPECT_EQ(BackendRoundTripsSoFar() - beforeMove, 0)
        << "round trips for a move of the outlined window" << AnsweredSince(repliesBeforeMove);
}

}  // namespace
