// The X11 mirror on a real server: built and kept current, it answers as the queries do, without round trips or waiting.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backend_fixture.h"
#include "helper/pipe.h"
#include "helper/waiting.h"
#include "helper/window_churn.h"
#include "helper/x_test_support.h"
#include "round_trip_counter.h"
#include "winops/x11/x11_frame.h"
#include "winops/x11/x11_mirror.h"
#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_visible_region.h"
#include "winops/x11/x11_window_attributes.h"
#include "x_fixture.h"

namespace winops::x11::testing {
namespace {

using fensterlot::testing::ReadLine;
using fensterlot::testing::WaitFor;

// A client of the test's server in a process of its own: the script runs there on a connection of
// its own, tells the test lines and hears lines from it (an empty one once the test has ended it).
class OtherProcess {
public:
    using Teller = std::function<void(const std::string&)>;
    using Listener = std::function<std::string()>;
    using Script = std::function<void(xcb_connection_t*, const Teller&, const Listener&)>;

    explicit OtherProcess(const Script& script) {
        fensterlot::testing::Pipe toChild, fromChild;
        pid_ = fork();
        if (pid_ == 0) {
            const int in = toChild.Take(0), out = fromChild.Take(1);
            close(toChild.Take(1));  // else its own input would never end
            close(fromChild.Take(0));
            std::string pending;
            xcb_connection_t* c = xcb_connect(nullptr, nullptr);
            const Teller say = [&](const std::string& line) {
                const std::string text = line + "\n";
                if (write(out, text.data(), text.size()) < 0) _exit(3);
            };
            const Listener hear = [&] { return ReadLine(in, pending, std::chrono::seconds(60)).value_or(""); };
            if (!xcb_connection_has_error(c)) script(c, say, hear);
            xcb_disconnect(c);
            _exit(0);
        }
        in_ = toChild.Take(1);
        out_ = fromChild.Take(0);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    ~OtherProcess() {
        close(in_);
        close(out_);
        if (!fensterlot::testing::WaitForExit(pid_, std::chrono::seconds(10))) {
            kill(pid_, SIGKILL);
            fensterlot::testing::WaitForExit(pid_, std::chrono::seconds(10));
        }
    }

    // The next line the script says; empty, and a failure naming `what`, if none comes in time.
    std::string Hear(const std::string& what) {
        const auto line = ReadLine(out_, pending_, std::chrono::seconds(60));
        if (!line) ADD_FAILURE() << "the other process never said " << what;
        return line.value_or("");
    }
    void Say(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string pending_;
};

void Sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

xcb_window_t MakeWindow(xcb_connection_t* c, xcb_window_t parent, int x, int y, int width, int height,
                        bool overrideRedirect = false) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 1,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    return w;
}

void SetTitle(xcb_connection_t* c, xcb_window_t w, const std::string& title) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
}

bool HasProperty(X11Connection& x, Hwnd w, xcb_atom_t atom) {
    const auto reply = Take(PropertyCookie{
        x.get(), xcb_get_property(x.get(), 0, static_cast<xcb_window_t>(w), atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0)});
    return reply && reply->type != XCB_ATOM_NONE;
}

// Where a point of a window lies on the screen.
std::pair<int, int> ScreenPoint(X11Connection& x, xcb_window_t w, int px, int py) {
    const auto reply = Take(OriginCookie{
        x.get(), xcb_translate_coordinates(x.get(), w, x.root(), static_cast<std::int16_t>(px), static_cast<std::int16_t>(py))});
    return reply ? std::pair<int, int>{reply->dst_x, reply->dst_y} : std::pair<int, int>{-1, -1};
}

std::string Name(Hwnd w) { return "window " + std::to_string(w); }

// Every window below `top` (`top` first), as the queries find them one by one.
std::vector<Hwnd> Walk(X11Connection& x, Hwnd top) {
    std::vector<Hwnd> all{top};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::vector<Hwnd> children = QueryChildrenTopFirst(x, all[i]);
        all.insert(all.end(), children.begin(), children.end());
    }
    return all;
}

// Where the mirror's answers for the tree below `top` differ from the queries', one line each.
std::vector<std::string> TreeDifferences(const X11Mirror& m, X11Connection& x, Hwnd top) {
    std::vector<std::string> out;
    const std::vector<Hwnd> all = Walk(x, top);
    const xcb_atom_t wmState = x.Atom("WM_STATE");
    for (const Hwnd w : all) {
        if (!m.Knows(w)) {
            out.push_back(Name(w) + " unknown");
            continue;
        }
        if (m.Parent(w) != QueryParent(x, w)) out.push_back(Name(w) + ": parent");
        if (m.ChildrenTopFirst(w) != QueryChildrenTopFirst(x, w)) out.push_back(Name(w) + ": children");
        if (m.ClassName(w) != QueryClassName(x, w)) out.push_back(Name(w) + ": class " + std::string(m.ClassName(w)));
        if (m.Text(w) != QueryWindowText(x, w)) out.push_back(Name(w) + ": text " + std::string(m.Text(w)));
        WindowAttributes mine, theirs;
        const bool known = m.Attributes(w, mine);
        if (known != QueryWindowAttributes(x, w, theirs) || !(mine == theirs)) out.push_back(Name(w) + ": attributes");
        Rect mineRect, theirRect;
        if (m.OuterRect(w, mineRect) != QueryOuterRect(x, w, theirRect) || !(mineRect == theirRect))
            out.push_back(Name(w) + ": outer rectangle");
        if (m.HasWmState(w) != HasProperty(x, w, wmState)) out.push_back(Name(w) + ": WM_STATE");
        if (m.Task(w).value_or(0) != QueryWindowTask(x, w)) out.push_back(Name(w) + ": task");
    }
    if (m.WindowCount() != all.size())
        out.push_back("the mirror knows " + std::to_string(m.WindowCount()) + " windows, the server " +
                      std::to_string(all.size()));
    return out;
}

// Where the mirror's window at each point, and each window's visible region, differ from the queries'.
std::vector<std::string> ScreenDifferences(const X11Mirror& m, X11Connection& x, const std::vector<std::pair<int, int>>& points,
                                           const std::vector<Hwnd>& windows) {
    std::vector<std::string> out;
    for (const auto& [px, py] : points) {
        std::vector<Hwnd> minePath, theirPath;
        const Hwnd mine = m.WindowAt(px, py, minePath, {});
        const Hwnd theirs = QueryWindowAt(x, px, py, &theirPath);
        if (mine != theirs || minePath != theirPath)
            out.push_back("at " + std::to_string(px) + "," + std::to_string(py) + ": " + Name(mine) + ", queried " +
                          Name(theirs));
    }
    for (const Hwnd w : windows)
        if (!(m.VisibleRegion(w, {}) == QueryVisibleRegion(x, w))) out.push_back(Name(w) + ": visible region");
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Takes in until `done` holds of the mirror, or 20 s have passed; whether it held.
bool TakeInUntil(X11Mirror& m, const std::function<bool()>& done, std::vector<X11Mirror::Change>* changes = nullptr) {
    return WaitFor([&] {
        for (X11Mirror::Change& change : m.TakeIn({}))
            if (changes) changes->push_back(change);
        return done();
    });
}

// The server settled (a window manager done with what it was doing) and the mirror caught up: the
// differences found when the mirror has agreed with the queries or after 10 s.
std::vector<std::string> SettledDifferences(X11Mirror& m, X11Connection& x, const std::function<std::vector<std::string>()>& find) {
    std::vector<std::string> found;
    WaitFor(
        [&] {
            x.Sync();
            m.TakeIn({});
            found = find();
            return found.empty();
        },
        std::chrono::seconds(10));
    static_cast<void>(m);
    return found;
}

std::vector<std::pair<int, int>> GridPoints(const Rect& area, int step) {
    std::vector<std::pair<int, int>> points;
    for (int y = area.top; y < area.bottom; y += step)
        for (int x = area.left; x < area.right; x += step) points.emplace_back(x, y);
    return points;
}

class X11MirrorTest : public XQueryTest {};

// A tree of every kind of window: titles, classes and none, a border, a bounding and a clip shape,
// an InputOnly window, an unmapped one with a child, a chain five deep, an empty input shape.
TEST_F(X11MirrorTest, a_mirror_answers_every_question_as_the_queries_do) {
    TestWindows helper({"--latin1-title", "\xC3\x84rger", "--geometry", "420x320+40+30", "--border", "2", "--deep", "5",
                        "--window", "a,top,200x150+10+10,border=3", "--window", "b,a,80x60+20+20,shape=40x30+0+0/20x20+40+30",
                        "--window", "c,top,120x100+150+40,clip=60x50+10+10,title=Rahmen", "--window", "d,c,140x40+0+20",
                        "--window", "e,top,60x60+300+200,input-only,classless", "--window", "f,top,50x50+5+200,unmapped",
                        "--window", "g,f,20x20+0+0", "--window", "h,top,90x90+200+150,classless,untitled"});
    MadeWindow overlay(maker(), helper.Id("top"), 250, 10, 120, 120, XCB_WINDOW_CLASS_INPUT_OUTPUT);
    overlay.SetEmptyInputShape();
    overlay.Map();
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Top(), static_cast<Hwnd>(root()));
    const auto root = static_cast<Hwnd>(this->root());
    EXPECT_EQ(Lines(SettledDifferences(*m, x(), [&] { return TreeDifferences(*m, x(), root); })), "");
    EXPECT_EQ(m->Text(static_cast<Hwnd>(helper.Id("top"))), "\xC3\x84rger");
    EXPECT_EQ(m->ClassName(static_cast<Hwnd>(helper.Id("e"))), "InputOnly");

    std::vector<Hwnd> windows = Walk(x(), root);
    const auto points = GridPoints({0, 0, 520, 420}, 7);
    EXPECT_EQ(Lines(ScreenDifferences(*m, x(), points, windows)), "");
    // Out of the screen no window; at its edge the root or what covers it.
    std::vector<Hwnd> path;
    EXPECT_EQ(m->WindowAt(-1, 5, path, {}), 0);
    EXPECT_EQ(m->WindowAt(5, x().screen()->height_in_pixels, path, {}), 0);
    EXPECT_EQ(Lines(ScreenDifferences(*m, x(), {{0, 0}, {x().screen()->width_in_pixels - 1, 0}}, {})), "");

    // A window passed over is as if it were unmapped, with its subtree; one not counted above a
    // window covers nothing of it.
    const Hwnd a = static_cast<Hwnd>(helper.Id("a")), c = static_cast<Hwnd>(helper.Id("c"));
    const auto [ax, ay] = ScreenPoint(x(), helper.Id("b"), 5, 5);
    std::vector<Hwnd> passedPath;
    const Hwnd passed = m->WindowAt(ax, ay, passedPath, [&](Hwnd w) { return w == a; });
    const ScreenRegion uncovered = m->VisibleRegion(a, [&](Hwnd w) { return w == c; });
    xcb_unmap_window(maker().get(), static_cast<xcb_window_t>(a));
    maker().Sync();
    std::vector<Hwnd> queriedPath;
    EXPECT_EQ(passed, QueryWindowAt(x(), ax, ay, &queriedPath));
    EXPECT_EQ(passedPath, queriedPath);
    xcb_map_window(maker().get(), static_cast<xcb_window_t>(a));
    xcb_unmap_window(maker().get(), static_cast<xcb_window_t>(c));
    maker().Sync();
    EXPECT_EQ(uncovered, QueryVisibleRegion(x(), a));
    ExpectNoStrayErrors();
}

// The questions cost nothing once the mirror is built; building costs a round trip a level and
// three more (the atoms with the extensions, and what the last level's answers call for).
TEST_F(X11MirrorTest, building_costs_the_depth_plus_three_round_trips_and_the_questions_none) {
    TestWindows helper({"--geometry", "300x200+20+20", "--children", "3", "--grandchildren", "2", "--deep", "4",
                        "--window", "s,top,50x50+100+100,shape=20x20+0+0"});
    fensterlot::testing::RoundTripCounter counter;
    auto counted = X11Connection::Open(counter.Display().c_str());
    ASSERT_TRUE(counted);
    const auto root = static_cast<Hwnd>(counted->root());
    // The depth: the levels below the root.
    int depth = 0;
    for (std::vector<Hwnd> level{root};;) {
        std::vector<Hwnd> next;
        for (const Hwnd w : level) {
            const std::vector<Hwnd> children = QueryChildrenTopFirst(x(), w);
            next.insert(next.end(), children.begin(), children.end());
        }
        if (next.empty()) break;
        ++depth;
        level = std::move(next);
    }
    ASSERT_GE(depth, 5);
    const long before = counter.RoundTrips();
    auto m = X11Mirror::Build(*counted, root);
    ASSERT_TRUE(m);
    const long building = counter.RoundTrips() - before;
    EXPECT_LE(building, depth + 3) << "a tree " << depth << " levels deep";
    EXPECT_GE(building, depth + 1) << "a level a round trip at least";

    const long asked = counter.RoundTrips();
    for (const Hwnd w : Walk(x(), root)) {
        WindowAttributes attributes;
        Rect rect;
        static_cast<void>(m->Parent(w));
        static_cast<void>(m->ChildrenTopFirst(w));
        static_cast<void>(m->ClassName(w));
        static_cast<void>(m->Text(w));
        static_cast<void>(m->Attributes(w, attributes));
        static_cast<void>(m->OuterRect(w, rect));
        static_cast<void>(m->HasWmState(w));
        static_cast<void>(m->Task(w));
        static_cast<void>(m->VisibleRegion(w, {}));
    }
    std::vector<Hwnd> path;
    for (const auto& [px, py] : GridPoints({0, 0, 400, 300}, 10)) static_cast<void>(m->WindowAt(px, py, path, {}));
    EXPECT_EQ(counter.RoundTrips(), asked);
    EXPECT_EQ(Lines(TreeDifferences(*m, x(), root)), "");
}

// Another process churns windows 10,000 times (made, mapped, unmapped, moved, restacked,
// destroyed), changes titles and classes, makes windows with children at once and moves windows
// between parents; once the mirror has taken in the marker it set last, the mirror is what a fresh
// walk finds.
TEST_F(X11MirrorTest, after_ten_thousand_changes_of_another_process_the_mirror_is_what_a_fresh_walk_finds) {
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t stage = MakeWindow(c, screen->root, 30, 30, 500, 400);
        const xcb_window_t marker = MakeWindow(c, screen->root, 600, 10, 20, 20, true);
        std::vector<xcb_window_t> own;
        for (int i = 0; i < 4; ++i) own.push_back(MakeWindow(c, stage, 20 + 40 * i, 300, 30, 30));
        xcb_map_window(c, stage);
        for (const xcb_window_t w : own) xcb_map_window(c, w);
        Sync(c);
        say(std::to_string(stage) + " " + std::to_string(marker));
        if (hear() != "go") return;
        fensterlot::testing::ChurnRegion region{30, 30, 500, 400};
        for (int round = 0; round < 10; ++round) {
            fensterlot::testing::ChurnPlan plan;
            plan.seconds = 60;
            plan.operationsPerSecond = 20000;
            plan.operations = 1000;
            plan.seed = static_cast<std::uint32_t>(round + 1);
            fensterlot::testing::Churn(c, screen, stage, region, plan, [] { return false; });
            SetTitle(c, own[round % own.size()], "Runde " + std::to_string(round));
            const std::string wmClass = "inst" + std::string(1, '\0') + "Klasse" + std::to_string(round) + std::string(1, '\0');
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, own[(round + 1) % own.size()], XCB_ATOM_WM_CLASS,
                                XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
            // A window and its child at once, before anybody could choose events on the first.
            const xcb_window_t outer = MakeWindow(c, stage, 100, 100, 60, 60);
            const xcb_window_t inner = MakeWindow(c, outer, 5, 5, 20, 20);
            SetTitle(c, inner, "innen " + std::to_string(round));
            xcb_map_window(c, inner);
            xcb_map_window(c, outer);
            xcb_reparent_window(c, own[round % own.size()], round % 2 ? stage : outer, 10, 10);
            if (round % 3 == 0) xcb_destroy_window(c, outer);
        }
        SetTitle(c, marker, "fertig");
        Sync(c);
        say("done");
        hear();
    });
    const std::string ids = other.Hear("its windows");
    const auto stage = static_cast<Hwnd>(std::stoul(ids));
    const auto marker = static_cast<Hwnd>(std::stoul(ids.substr(ids.find(' ') + 1)));
    const auto root = static_cast<Hwnd>(this->root());
    auto m = X11Mirror::Build(x(), root);
    ASSERT_TRUE(m);
    other.Say("go");
    std::vector<X11Mirror::Change> changes;
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->Text(marker) == "fertig"; }, &changes)) << "the marker never came";
    EXPECT_EQ(other.Hear("that it is done"), "done");
    EXPECT_GT(changes.size(), 1000u);
    EXPECT_EQ(Lines(SettledDifferences(*m, x(), [&] { return TreeDifferences(*m, x(), root); })), "");
    Rect stageRect;
    ASSERT_TRUE(QueryOuterRect(x(), stage, stageRect));
    std::vector<Hwnd> shown;
    for (const Hwnd w : Walk(x(), stage)) shown.push_back(w);
    EXPECT_EQ(Lines(ScreenDifferences(*m, x(), GridPoints({0, 0, 560, 460}, 6), shown)), "");
}

// A window made with a child at once: the child was made before the mirror could choose events on
// its parent, and the parent's child list brings it.
TEST_F(X11MirrorTest, a_child_made_before_its_parent_was_watched_is_found) {
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()));
    ASSERT_TRUE(m);
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t parent = MakeWindow(c, screen->root, 10, 10, 100, 100, true);
        const xcb_window_t child = MakeWindow(c, parent, 10, 10, 50, 50);
        const xcb_window_t grandchild = MakeWindow(c, child, 1, 2, 10, 10);
        SetTitle(c, grandchild, "Enkel");
        xcb_map_window(c, grandchild);
        xcb_map_window(c, child);
        xcb_map_window(c, parent);
        Sync(c);
        say(std::to_string(parent) + " " + std::to_string(child) + " " + std::to_string(grandchild));
        hear();
    });
    const std::string ids = other.Hear("its windows");
    std::size_t at = 0;
    const auto parent = static_cast<Hwnd>(std::stoul(ids, &at));
    const std::string rest = ids.substr(at);
    const auto child = static_cast<Hwnd>(std::stoul(rest, &at));
    const auto grandchild = static_cast<Hwnd>(std::stoul(rest.substr(at)));
    std::vector<X11Mirror::Change> changes;
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->Text(grandchild) == "Enkel"; }, &changes)) << "the grandchild never came";
    EXPECT_EQ(m->Parent(child), parent);
    EXPECT_EQ(m->Parent(grandchild), child);
    EXPECT_EQ(m->ChildrenTopFirst(child), std::vector<Hwnd>{grandchild});
    Rect rect;
    ASSERT_TRUE(m->OuterRect(grandchild, rect));
    EXPECT_EQ(rect, (Rect{23, 24, 35, 36}));  // each with a border of 1
    // Each told as made, the parent before its child.
    std::vector<Hwnd> created;
    for (const X11Mirror::Change& change : changes)
        if (change.change.kind == WindowChange::Kind::Created) created.push_back(change.change.window);
    EXPECT_EQ(created, (std::vector<Hwnd>{parent, child, grandchild}));
    const auto root = static_cast<Hwnd>(this->root());
    EXPECT_EQ(Lines(SettledDifferences(*m, x(), [&] { return TreeDifferences(*m, x(), root); })), "");
}

// A window manager frames a known window: it makes the frame, puts the window into it and places
// it there, all before the mirror's choice of the frame's events reaches the server (here the
// server is grabbed meanwhile). The window's place in the frame comes with no notice the mirror
// hears; it is asked for once the frame is watched.
TEST_F(X11MirrorTest, a_window_placed_in_a_new_parent_before_that_parent_was_watched_keeps_its_place) {
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        // Override-redirect, so that a real window manager leaves both alone.
        const xcb_window_t client = MakeWindow(c, screen->root, 200, 200, 20, 20, true);
        xcb_map_window(c, client);
        Sync(c);
        say(std::to_string(client));
        hear();  // the mirror is built
        xcb_grab_server(c);
        const xcb_window_t frame = MakeWindow(c, screen->root, 30, 40, 100, 100, true);
        xcb_reparent_window(c, client, frame, 0, 0);
        const std::uint32_t place[] = {5, 7};
        xcb_configure_window(c, client, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_map_window(c, frame);
        xcb_ungrab_server(c);
        Sync(c);
        say(std::to_string(frame));
        hear();
    });
    const auto client = static_cast<Hwnd>(std::stoul(other.Hear("the client")));
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()));
    ASSERT_TRUE(m);
    other.Say("built");
    const auto frame = static_cast<Hwnd>(std::stoul(other.Hear("the frame")));
    // The frame's inside begins at 31,41 (a border of 1), the client's outer corner 5,7 into it.
    const Rect placed{36, 48, 58, 70};
    Rect rect;
    EXPECT_TRUE(TakeInUntil(*m, [&] { return m->Parent(client) == frame && m->OuterRect(client, rect) && rect == placed; }))
        << "the client stays at " << rect.left << "," << rect.top << " in " << Name(m->Parent(client));
    const auto root = static_cast<Hwnd>(this->root());
    EXPECT_EQ(Lines(SettledDifferences(*m, x(), [&] { return TreeDifferences(*m, x(), root); })), "");
}

// Windows gone before the mirror's requests about them reached the server: their errors are
// taken quietly and the windows forgotten.
TEST_F(X11MirrorTest, a_window_gone_before_the_mirror_asked_is_forgotten_quietly) {
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()));
    ASSERT_TRUE(m);
    const std::size_t before = m->WindowCount();
    StderrCapture stderrText;
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        std::string ids;
        for (int i = 0; i < 20; ++i) {
            const xcb_window_t w = MakeWindow(c, screen->root, i, i, 30, 30, true);
            MakeWindow(c, w, 1, 1, 5, 5);
            xcb_map_window(c, w);
            ids += std::to_string(w) + " ";
            Sync(c);
            // The mirror has had the creation; it asks about the window and its child now, or soon.
            xcb_destroy_window(c, w);
            Sync(c);
        }
        const xcb_window_t marker = MakeWindow(c, screen->root, 0, 0, 5, 5, true);
        SetTitle(c, marker, "fertig");
        Sync(c);
        say(std::to_string(marker) + " " + ids);
        hear();
    });
    const std::string ids = other.Hear("its windows");
    const auto marker = static_cast<Hwnd>(std::stoul(ids));
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->Text(marker) == "fertig"; })) << "the marker never came";
    x().Sync();
    m->TakeIn({});
    EXPECT_EQ(m->WindowCount(), before + 1);
    EXPECT_EQ(stderrText.Take(), "");
    ExpectNoStrayErrors();
}

// While the server answers nobody (another client holds it grabbed), TakeIn takes the events that
// came before and returns; the answers it asked for come in later.
TEST_F(X11MirrorTest, take_in_never_waits_for_an_answer) {
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()));
    ASSERT_TRUE(m);
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = MakeWindow(c, screen->root, 40, 40, 30, 30, true);
        SetTitle(c, w, "gleich da");
        Sync(c);
        say(std::to_string(w));
        hear();
    });
    const auto w = static_cast<Hwnd>(std::stoul(other.Hear("its window")));
    auto grabber = X11Connection::Open();
    ASSERT_TRUE(grabber);
    xcb_grab_server(grabber->get());
    grabber->Sync();
    // The creation notice has reached the mirror's connection before the grab: it is taken in, and
    // the mirror's questions about the window go to a server that answers nobody else now.
    auto takeIn = std::async(std::launch::async, [&] { return m->TakeIn({}); });
    const bool returned = takeIn.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    xcb_ungrab_server(grabber->get());
    grabber->Sync();
    ASSERT_TRUE(returned) << "TakeIn waited for the grabbed server";
    const std::vector<X11Mirror::Change> changes = takeIn.get();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().change.kind, WindowChange::Kind::Created);
    EXPECT_EQ(changes.front().change.window, w);
    EXPECT_EQ(changes.front().change.rect, (Rect{40, 40, 72, 72}));
    // The title set before the mirror chose the window's events comes as a correction.
    std::vector<X11Mirror::Change> later;
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->Text(w) == "gleich da"; }, &later)) << "the answers never came";
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back().change.kind, WindowChange::Kind::PropertyChanged);
    EXPECT_EQ(later.back().atom, xcb_atom_t{XCB_ATOM_WM_NAME});
}

// Shapes set after the build, each kind: the window at a point and the visible regions follow them.
TEST_F(X11MirrorTest, shapes_set_later_are_followed) {
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()));
    ASSERT_TRUE(m);
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t back = MakeWindow(c, screen->root, 20, 20, 200, 200, true);
        const xcb_window_t bounded = MakeWindow(c, back, 10, 10, 80, 80);
        const xcb_window_t clipped = MakeWindow(c, back, 100, 10, 80, 80);
        const xcb_window_t inside = MakeWindow(c, clipped, 0, 0, 70, 70);
        const xcb_window_t passThrough = MakeWindow(c, back, 40, 40, 120, 120);
        for (const xcb_window_t w : {back, bounded, clipped, inside, passThrough}) xcb_map_window(c, w);
        Sync(c);
        say("made");
        if (hear() != "shape") return;
        const xcb_rectangle_t cross[] = {{0, 30, 80, 20}, {30, 0, 20, 80}};
        const xcb_rectangle_t corner[] = {{0, 0, 40, 40}};
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, bounded, 0, 0, 2, cross);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_CLIP, XCB_CLIP_ORDERING_UNSORTED, clipped, 0, 0, 1, corner);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, passThrough, 0, 0, 0, nullptr);
        Sync(c);
        say(std::to_string(bounded) + " " + std::to_string(clipped) + " " + std::to_string(passThrough));
        hear();
    });
    ASSERT_EQ(other.Hear("that its windows are made"), "made");
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->WindowCount() == Walk(x(), static_cast<Hwnd>(root())).size(); }));
    other.Say("shape");
    const std::string ids = other.Hear("its shaped windows");
    std::vector<Hwnd> shaped;
    for (std::size_t at = 0; at < ids.size();) {
        std::size_t used = 0;
        shaped.push_back(static_cast<Hwnd>(std::stoul(ids.substr(at), &used)));
        at += used;
    }
    std::vector<Hwnd> reported;
    std::vector<X11Mirror::Change> changes;
    ASSERT_TRUE(TakeInUntil(*m, [&] {
        reported.clear();
        for (const X11Mirror::Change& change : changes)
            if (change.change.kind == WindowChange::Kind::ShapeChanged) reported.push_back(change.change.window);
        return reported.size() >= shaped.size();
    }, &changes)) << "not every shape was told";
    EXPECT_EQ(reported, shaped);
    const auto root = static_cast<Hwnd>(this->root());
    EXPECT_EQ(Lines(ScreenDifferences(*m, x(), GridPoints({15, 15, 230, 230}, 3), Walk(x(), root))), "");
}

// Watching every property: each change told once, at its notice; the kept texts still follow.
TEST_F(X11MirrorTest, watching_every_property_tells_each_change_once) {
    auto m = X11Mirror::Build(x(), static_cast<Hwnd>(root()), X11Mirror::Properties::kAll);
    ASSERT_TRUE(m);
    OtherProcess other([](xcb_connection_t* c, const OtherProcess::Teller& say, const OtherProcess::Listener& hear) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = MakeWindow(c, screen->root, 20, 20, 50, 50, true);
        Sync(c);
        say(std::to_string(w));
        if (hear() != "change") return;
        const std::string probe = "_FENSTERLOT_PROBE";
        const auto atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(probe.size()), probe.data()), nullptr);
        const std::uint32_t value = 7;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &value);
        SetTitle(c, w, "neu");
        xcb_delete_property(c, w, atom->atom);
        std::free(atom);
        Sync(c);
        say("changed");
        hear();
    });
    const auto w = static_cast<Hwnd>(std::stoul(other.Hear("its window")));
    // The mirror knows the window as soon as it hears of it, before its answers about it have
    // come; changes made before those answers come as one change of state (a property set and
    // taken away as none). So the changes wait until the mirror has had every answer.
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->Knows(w) && m->Text(w).empty(); }));
    for (int settle = 0; settle < 3; ++settle) {
        x().Sync();
        static_cast<void>(m->TakeIn({}));
    }
    other.Say("change");
    ASSERT_EQ(other.Hear("that it changed its properties"), "changed");
    std::vector<X11Mirror::Change> changes;
    ASSERT_TRUE(TakeInUntil(*m, [&] { return m->Text(w) == "neu"; }, &changes)) << "the new title never came";
    x().Sync();
    for (const X11Mirror::Change& change : m->TakeIn({})) changes.push_back(change);
    const xcb_atom_t probe = x().Atom("_FENSTERLOT_PROBE");
    std::vector<xcb_atom_t> atoms;
    for (const X11Mirror::Change& change : changes) {
        EXPECT_EQ(change.change.window, w);
        EXPECT_EQ(change.change.kind, WindowChange::Kind::PropertyChanged);
        atoms.push_back(change.atom);
    }
    EXPECT_EQ(atoms, (std::vector<xcb_atom_t>{probe, XCB_ATOM_WM_NAME, probe}));
}

}  // namespace
}  // namespace winops::x11::testing
