// GetWindowProps against the peers on the same windows: every property as xprop shows it, the attributes as xwininfo -all does.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "helper/waiting.h"
#include "helper/x_test_support.h"
#include "round_trip_counter.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_window_props.h"
#include "winops/x11/x11_window_system.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {
namespace {

using fensterlot::testing::RunShell;
using fensterlot::testing::TestWindows;
using fensterlot::testing::WaitFor;
using namespace std::chrono_literals;

// A program of a toolkit run on the test's display, ended (and reaped) when this goes.
class Program {
public:
    explicit Program(std::vector<std::string> argv) {
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> args;
            for (std::string& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            freopen("/dev/null", "w", stderr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (!fensterlot::testing::WaitForExit(pid_, 5s)) {
            kill(pid_, SIGKILL);
            fensterlot::testing::WaitForExit(pid_, 5s);
        }
    }

private:
    pid_t pid_ = -1;
};

// The top-level whose WM_CLASS instance is `instance`, once it is viewable; 0 while there is none.
Hwnd ViewableTopLevel(X11Connection& x, const std::string& instance) {
    xcb_connection_t* c = x.get();
    const auto tree = Take(Cookie<xcb_query_tree_reply>{c, xcb_query_tree(c, x.root())});
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto cls = Take(Cookie<xcb_get_property_reply>{
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64)});
        if (!cls) continue;
        const std::string value(static_cast<const char*>(xcb_get_property_value(cls.get())),
                                static_cast<std::size_t>(xcb_get_property_value_length(cls.get())));
        if (value.substr(0, value.find('\0')) != instance) continue;
        const auto a = Take(Cookie<xcb_get_window_attributes_reply>{c, xcb_get_window_attributes(c, children[i])});
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) return static_cast<Hwnd>(children[i]);
    }
    return 0;
}

struct Shown {
    std::string type;
    std::vector<std::string> lines;
};

struct PropertyHead {
    std::string name, type, value;
};

// "NAME(TYPE) = value", "NAME(TYPE): value" or "NAME(TYPE):" (std::regex recurses a frame a
// character: xprop's lines of 30,000 of them overrun the stack).
std::optional<PropertyHead> ParseHead(const std::string& line) {
    const auto open = line.find('(');
    const auto close = line.find(')');
    if (open == 0 || open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (!std::all_of(line.begin(), line.begin() + static_cast<long>(open), isName)) return std::nullopt;
    const std::string rest = line.substr(close + 1);
    std::string value;
    if (rest.rfind(" = ", 0) == 0 || rest.rfind(": ", 0) == 0) {
        value = rest.substr(rest[0] == ' ' ? 3 : 2);
    } else if (rest != ":" && rest != " =") {
        return std::nullopt;
    }
    return PropertyHead{line.substr(0, open), line.substr(open + 1, close - open - 1), value};
}

std::string Id(Hwnd w) { return "0x" + (std::ostringstream() << std::hex << w).str(); }

// xprop -id's properties by name: the type and the value lines (the one after " = " or ": ", or the
// indented ones, their tabs taken off).
std::map<std::string, Shown> XpropOf(Hwnd w) {
    std::string out;
    EXPECT_EQ(RunShell("xprop -id " + Id(w), 10s, &out), 0) << "xprop ran";
    std::map<std::string, Shown> shown;
    Shown* current = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] == '\t' && current) {
            current->lines.push_back(line.substr(line.find_first_not_of('\t') == std::string::npos
                                                     ? line.size()
                                                     : line.find_first_not_of('\t')));
        } else if (const auto head = ParseHead(line)) {
            current = &shown[head->name];
            current->type = head->type;
            if (!head->value.empty()) current->lines.push_back(head->value);
        } else if (!line.empty()) {
            current = nullptr;
        }
    }
    return shown;
}

// xwininfo -all -id's values by name: "Name: value" lines as one line each, and the lists below a
// "Name:" (events, hints) as lines.
std::map<std::string, std::vector<std::string>> XwininfoOf(Hwnd w) {
    std::string out;
    EXPECT_EQ(RunShell("xwininfo -all -id " + Id(w), 10s, &out), 0) << "xwininfo ran";
    std::map<std::string, std::vector<std::string>> shown;
    std::vector<std::string>* section = nullptr;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const bool named = line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ';
        const auto colon = line.rfind("  -geometry ", 0) == 0 ? std::size_t{11} : line.find(':');
        if (line.rfind("      ", 0) == 0 && section) {
            section->push_back(line.substr(6));
        } else if (named && colon != std::string::npos) {
            auto& value = shown[line.substr(2, colon - 2)];
            const auto start = line.find_first_not_of(' ', colon + 1);
            section = nullptr;
            if (start != std::string::npos) {
                value.push_back(line.substr(start));
            } else {
                section = &value;
            }
        } else {
            section = nullptr;
        }
    }
    return shown;
}

const PropItem* Find(const std::vector<PropItem>& items, const std::string& name) {
    const auto it = std::find_if(items.begin(), items.end(), [&](const PropItem& i) { return i.name == name; });
    return it == items.end() ? nullptr : &*it;
}

bool SameItems(const std::vector<PropItem>& a, const std::vector<PropItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PropItem& x, const PropItem& y) {
        return x.name == y.name && x.type == y.type && x.lines == y.lines;
    });
}

// Every property xprop lists is there with its type and lines, in xprop's order, and nothing more;
// every attribute as xwininfo -all shows it.
void ExpectAsPeersShow(const WindowProps& props, Hwnd w, bool topLevel = true) {
    const auto xprop = XpropOf(w);
    EXPECT_FALSE(xprop.empty()) << "xprop listed nothing";
    EXPECT_EQ(props.properties.size(), xprop.size()) << "as many properties as xprop lists";
    static const std::regex kIcon(R"(Icon \(\d+ x \d+\):)");
    for (const auto& [name, peer] : xprop) {
        SCOPED_TRACE(name);
        const PropItem* ours = Find(props.properties, name);
        ASSERT_NE(ours, nullptr) << "a property xprop lists";
        EXPECT_EQ(ours->type, peer.type);
        if (name == "_NET_WM_ICON") {
            // xprop draws the pixels; the sizes are what is shown of them.
            std::vector<std::string> sizes;
            for (const std::string& line : peer.lines)
                for (std::sregex_iterator it(line.begin(), line.end(), kIcon), end; it != end; ++it) sizes.push_back(it->str());
            EXPECT_EQ(ours->lines, sizes);
        } else if (peer.type == "COMPOUND_TEXT" && !ours->lines.empty() && ours->lines[0].front() == '"') {
            // xprop shows COMPOUND_TEXT outside the names it treats as texts in hex; we decode it.
            continue;
        } else if (ours->lines.size() == 1 && ours->lines[0].find(", ... (") != std::string::npos) {
            // Cut past 4 KiB: the beginning of xprop's line.
            ASSERT_EQ(peer.lines.size(), 1u);
            const std::string shown = ours->lines[0].substr(0, ours->lines[0].find(", ... ("));
            EXPECT_EQ(peer.lines[0].substr(0, shown.size() + 2), shown + ", ");
        } else {
            EXPECT_EQ(ours->lines, peer.lines);
        }
    }
    const auto xwininfo = XwininfoOf(w);
    for (const PropItem& ours : props.attributes) {
        SCOPED_TRACE(ours.name);
        if (ours.name == "Bounding shape" || ours.name == "Clip shape") continue;  // xwininfo gives their extents
        // xwininfo places an inner window's -geometry at its top-level's place, which a window's
        // own answers do not tell.
        if (ours.name == "-geometry" && !topLevel) continue;
        const auto peer = xwininfo.find(ours.name);
        if (peer == xwininfo.end()) {
            EXPECT_TRUE(ours.lines.empty()) << "an attribute xwininfo -all does not show";
            continue;
        }
        EXPECT_EQ(ours.lines, peer->second);
    }
    for (const auto& [name, lines] : xwininfo) {
        if (name == "Root window id" || name == "Parent window id") continue;  // the tree is not a window's own
        EXPECT_NE(Find(props.attributes, name), nullptr) << "xwininfo -all shows " << name;
    }
}

class X11WindowPropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        x_ = X11Connection::Open();
        ASSERT_TRUE(x_) << "no X server on DISPLAY; run through scripts/with-x";
    }
    std::unique_ptr<X11Connection> x_;
};

// The test window maker's top-level carries a property of every type xprop decodes, and one of a
// type unknown longer than 4 KiB; of its children one is shaped, one clipped.
TEST_F(X11WindowPropsTest, every_property_type_reads_as_xprop_shows_it) {
    TestWindows helper({"--every-property-type", "--geometry", "120x80+30+40", "--border", "2", "--window",
                              "geformt,top,40x30+5+6,shape=10x10+0+0/20x5+15+20", "--window",
                        "geklippt,top,40x30+50+6,clip=10x10+1+1"});
    X11WindowSystem ws(std::move(x_));
    const auto top = static_cast<Hwnd>(helper.Id("top"));
    const auto props = ws.GetWindowProps(top);
    ASSERT_TRUE(props);
    ExpectAsPeersShow(*props, top);

    // What the peers cannot tell: the formats, the texts libX11 decodes, the note of a cut.
    for (const auto& [name, format] : std::vector<std::pair<std::string, int>>{
             {"FENSTERLOT_CARDINAL16", 16}, {"FENSTERLOT_CARDINALS", 32}, {"FENSTERLOT_LATIN1", 8}, {"WM_HINTS", 32}}) {
        const PropItem* item = Find(props->properties, name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->format, format) << name;
    }
    const PropItem* compound = Find(props->properties, "FENSTERLOT_COMPOUND");
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->lines, std::vector<std::string>{"\"Fenster\""});
    const PropItem* blob = Find(props->properties, "FENSTERLOT_BLOB");
    ASSERT_NE(blob, nullptr);
    ASSERT_EQ(blob->lines.size(), 1u);
    EXPECT_TRUE(blob->lines[0].ends_with(", ... (4096 bytes shown of 5000)")) << blob->lines[0];

    const auto child = static_cast<Hwnd>(helper.Id("geformt"));
    const auto shaped = ws.GetWindowProps(child);
    ASSERT_TRUE(shaped);
    ExpectAsPeersShow(*shaped, child, false);
    const PropItem* bounding = Find(shaped->attributes, "Bounding shape");
    ASSERT_NE(bounding, nullptr);
    EXPECT_EQ(bounding->lines, (std::vector<std::string>{"10x10+0+0", "20x5+15+20"}));
    const PropItem* unclipped = Find(shaped->attributes, "Clip shape");
    ASSERT_NE(unclipped, nullptr);
    EXPECT_TRUE(unclipped->lines.empty()) << "a clip shape left as it is";
    const auto clippedChild = static_cast<Hwnd>(helper.Id("geklippt"));
    const auto clipped = ws.GetWindowProps(clippedChild);
    ASSERT_TRUE(clipped);
    ExpectAsPeersShow(*clipped, clippedChild, false);
    const PropItem* clip = Find(clipped->attributes, "Clip shape");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->lines, std::vector<std::string>{"10x10+1+1"});

    // Every initial state, those without a name too, as both peers word it.
    auto setter = X11Connection::Open();
    ASSERT_TRUE(setter);
    for (const std::uint32_t state : {0u, 1u, 2u, 4u, 7u}) {
        SCOPED_TRACE("initial state " + std::to_string(state));
        const std::uint32_t hints[9] = {2, 0, state, 0, 0, 0, 0, 0, 0};
        xcb_change_property(setter->get(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(top), XCB_ATOM_WM_HINTS,
                            XCB_ATOM_WM_HINTS, 32, 9, hints);
        setter->Sync();
        const auto hinted = ws.GetWindowProps(top);
        ASSERT_TRUE(hinted);
        ExpectAsPeersShow(*hinted, top);
    }

    const Hwnd gone = child;
    helper.Stop();
    EXPECT_FALSE(ws.GetWindowProps(gone)) << "a window that has gone";
}

// Three toolkits' windows: Xaw's xcalc, xterm, Tk's wish.
TEST_F(X11WindowPropsTest, toolkit_windows_read_as_xprop_and_xwininfo_show_them) {
    struct Case {
        std::vector<std::string> argv;
        std::string instance;
    };
    const Case cases[] = {{{"xterm", "-name", "fensterlot-xterm", "-geometry", "40x10+10+10"}, "fensterlot-xterm"},
                          {{"xcalc", "-name", "fensterlot-xcalc"}, "fensterlot-xcalc"},
                          {{"wish", "-name", "fensterlot-wish"}, "fensterlot-wish"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.argv[0]);
        const Program program(k.argv);
        Hwnd w = 0;
        ASSERT_TRUE(WaitFor([&] { return (w = ViewableTopLevel(*x_, k.instance)) != 0; }, 10s))
            << "a viewable window of " << k.argv[0];
        // Tk and Xt set properties and select events after mapping (xcalc its WM_PROTOCOLS, wish
        // KeyPress): compared once props read alike before and after the peers have looked.
        std::optional<WindowProps> props;
        ASSERT_TRUE(WaitFor([&] {
            const std::optional<WindowProps> before = AskWindowProps(*x_, w);
            const auto xprop = XpropOf(w);
            XwininfoOf(w);
            props = AskWindowProps(*x_, w);
            return before && props && SameItems(before->properties, props->properties) &&
                   SameItems(before->attributes, props->attributes) && xprop.size() == props->properties.size();
        }, 10s)) << "the window's props never settled";
        ExpectAsPeersShow(*props, w);
    }
}

// Three round trips whatever the number of properties: xterm's dozen and a child's few.
TEST_F(X11WindowPropsTest, props_cost_three_round_trips) {
    const TestWindows helper({"--window", "kind,top,20x20+1+1"});
    const Program xterm({"xterm", "-name", "fensterlot-zaehler"});
    Hwnd terminal = 0;
    ASSERT_TRUE(WaitFor([&] { return (terminal = ViewableTopLevel(*x_, "fensterlot-zaehler")) != 0; }, 10s))
        << "xterm's window";
    fensterlot::testing::RoundTripCounter counter;
    auto x = X11Connection::Open(counter.Display().c_str());
    ASSERT_TRUE(x) << "no connection through the relay";
    x->Sync();
    for (const Hwnd w : {terminal, static_cast<Hwnd>(helper.Id("kind")), static_cast<Hwnd>(helper.Id("top"))}) {
        const long before = counter.RoundTrips();
        const auto props = AskWindowProps(*x, w);
        ASSERT_TRUE(props);
        EXPECT_LE(counter.RoundTrips() - before, 3) << "window " << Id(w) << ", " << props->properties.size()
                                                   << " properties";
        std::printf("props of %s: %zu properties, %ld round trips\n", Id(w).c_str(), props->properties.size(),
                    counter.RoundTrips() - before);
    }
}

}  // namespace
}  // namespace winops::x11
