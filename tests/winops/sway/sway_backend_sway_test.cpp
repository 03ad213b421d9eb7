// The sway backend against a real headless sway: every node's answers against sway's own tree, the window at points over tiled and floating foot terminals, an Xwayland view's class.
#include <pwd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helper/sway_session.h"
#include "winops/sway/sway_ipc.h"
#include "winops/sway/sway_open.h"
#include "winops/sway/sway_tree.h"
#include "winops/text_query.h"
#include "winops/window_props.h"

namespace winops::sway::testing {
namespace {

using fensterlot::testing::AwaitNode;
using fensterlot::testing::ChildProgram;
using fensterlot::testing::CommandOutput;
using fensterlot::testing::Foot;
using fensterlot::testing::ForEachNode;
using fensterlot::testing::OuterRect;
using fensterlot::testing::PlaceFloating;
using fensterlot::testing::SwayCommand;
using fensterlot::testing::SwayTree;
using fensterlot::testing::ViewRect;
using nlohmann::json;

// Titles with characters of several UTF-8 bytes show that the text comes through the backend
// unchanged; app ids "eins" and "zwei" are what the tests look the views up by.
constexpr const char* kTiledTitle = "Fenster Äöü ✓";
constexpr const char* kFloatingTitle = "Schwebend ✓ über dem Fenster";

// A member of a node, null where the node has none.
json Field(const json& node, const char* key) { return node.contains(key) ? node[key] : json(); }

// What the test itself reads from sway's tree for one node: the meanings the backend gives.
struct Expected {
    // 0 for the root, which has no parent.
    Hwnd parent = 0;
    std::vector<Hwnd> children;
    std::string className;
    std::string text;
    Htask task = 0;
    Rect outer;
};

// Walks the tree with a stack of its own, each node paired with its parent's id. The order of
// visits doesn't matter, as the result is keyed by id. The stack holds pointers into `tree`, which
// must stay unchanged meanwhile.
std::map<Hwnd, Expected> ExpectedNodes(const json& tree) {
    std::map<Hwnd, Expected> nodes;
    std::vector<std::pair<const json*, Hwnd>> stack{{&tree, 0}};
    while (!stack.empty()) {
        const auto [node, parent] = stack.back();
        stack.pop_back();
        Expected e;
        e.parent = parent;
        const json& j = *node;
        const auto id = j["id"].get<Hwnd>();
        // The class comes from the first source that fits: the app_id when it is a string ("eins"
        // for the first foot), else the X11 class ("XTerm" for an xterm), else the node's type,
        // such as "workspace". The string check matters because app_id can be present but null.
        if (Field(j, "app_id").is_string())
            e.className = j["app_id"];
        else if (j.contains("window_properties"))
            e.className = j["window_properties"]["class"];
        else
            e.className = j["type"];
        // A node's name may be null; the backend is expected to answer that with empty text.
        e.text = j["name"].is_string() ? j["name"].get<std::string>() : "";
        e.task = j.contains("pid") ? j["pid"].get<Htask>() : 0;
        const ViewRect r = OuterRect(j);
        // From origin and size to edges: x 150 with width 400 gives left 150 and right 550.
        e.outer = {r.x, r.y, r.x + r.width, r.y + r.height};
        // sway lists floating nodes bottom first: the top one comes first here.
        std::vector<const json*> children;
        // Floating nodes go in before the tiled ones, since they lie above them; the children are
        // compared as an ordered list, so this order is part of what is tested.
        for (auto it = j["floating_nodes"].rbegin(); it != j["floating_nodes"].rend(); ++it) children.push_back(&*it);
        for (const json& child : j["nodes"]) children.push_back(&child);
        for (const json* child : children) {
            e.children.push_back((*child)["id"].get<Hwnd>());
            stack.emplace_back(child, id);
        }
        nodes.emplace(id, std::move(e));
    }
    return nodes;
}

// sway's tree as `swaymsg -t get_tree` prints it, its fields in its order.
nlohmann::ordered_json PrintedTree() {
    const auto text = CommandOutput({"swaymsg", "-t", "get_tree"});
    return text ? nlohmann::ordered_json::parse(*text, nullptr, false) : nlohmann::ordered_json();
}

// The backend opened on a tree that swaymsg prints alike before and after: sway settles a view
// that was just made or floated (its border among others) without an event, so a comparison
// of the two is fair only once neither changed in between.
::testing::AssertionResult OpenOnSettledTree(std::unique_ptr<WindowSystem>& ws, nlohmann::ordered_json& tree) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const nlohmann::ordered_json before = PrintedTree();
        ws = OpenSwayWindowSystem();
        if (!ws) return ::testing::AssertionFailure() << "the backend did not open";
        tree = PrintedTree();
        if (!tree.is_object()) return ::testing::AssertionFailure() << "swaymsg gave no tree";
        if (tree == before) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "sway's tree did not settle within 10 s";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A node as swaymsg prints it, with the names of the output and the workspace it lies on (empty
// above them).
struct PrintedNode {
    const nlohmann::ordered_json* node;
    std::string output;
    std::string workspace;
};

std::map<Hwnd, PrintedNode> PrintedNodes(const nlohmann::ordered_json& tree) {
    std::map<Hwnd, PrintedNode> nodes;
    std::vector<PrintedNode> stack{{&tree, "", ""}};
    while (!stack.empty()) {
        PrintedNode at = stack.back();
        stack.pop_back();
        const nlohmann::ordered_json& j = *at.node;
        if (j["type"] == "output") at.output = j["name"];
        if (j["type"] == "workspace") at.workspace = j["name"];
        for (const char* list : {"nodes", "floating_nodes"})
            for (const auto& child : j[list]) stack.push_back({&child, at.output, at.workspace});
        nodes.emplace(j["id"].get<Hwnd>(), at);
    }
    return nodes;
}

// A value of a line as swaymsg shows it: a string's characters, anything else as JSON.
void ExpectShown(const std::string& line, const nlohmann::ordered_json& value) {
    if (value.is_string()) {
        EXPECT_EQ(line, value.get<std::string>());
        return;
    }
    const auto read = nlohmann::ordered_json::parse(line, nullptr, false);
    EXPECT_EQ(read, value) << line;
    // A fraction stays one, even a whole one ("1.0"), and a count stays whole.
    EXPECT_EQ(read.is_number_float(), value.is_number_float()) << line;
}

// Props of a node against swaymsg's: every field but the children, in swaymsg's order, of the
// kind JSON gives it, each value as swaymsg shows it; an object one member a line.
void ExpectPropsAsPrinted(WindowSystem& ws, Hwnd id, const PrintedNode& printed) {
    SCOPED_TRACE("node " + std::to_string(id));
    const std::optional<WindowProps> props = ws.GetWindowProps(id);
    ASSERT_TRUE(props);
    std::vector<std::string> names, printedNames;
    for (const PropItem& item : props->properties) names.push_back(item.name);
    for (const auto& [key, value] : printed.node->items())
        if (key != "nodes" && key != "floating_nodes") printedNames.push_back(key);
    ASSERT_EQ(names, printedNames);
    for (const PropItem& item : props->properties) {
        SCOPED_TRACE(item.name);
        const nlohmann::ordered_json& value = (*printed.node)[item.name];
        EXPECT_EQ(item.type, value.is_string()    ? "string"
                             : value.is_boolean() ? "bool"
                             : value.is_number()  ? "number"
                             : value.is_array()   ? "array"
                             : value.is_object()  ? "object"
                                                  : "null");
        if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
            EXPECT_TRUE(item.lines.empty());
        } else if (value.is_object()) {
            ASSERT_EQ(item.lines.size(), value.size());
            std::size_t line = 0;
            for (const auto& [key, member] : value.items()) {
                const std::string& text = item.lines[line++];
                ASSERT_EQ(text.substr(0, key.size() + 2), key + ": ");
                ExpectShown(text.substr(key.size() + 2), member);
            }
        } else {
            ASSERT_EQ(item.lines.size(), 1u);
            ExpectShown(item.lines.front(), value);
        }
    }
    std::vector<PropItem> expected;
    if (!printed.output.empty()) expected.push_back({"output", "string", 0, {printed.output}});
    if (!printed.workspace.empty()) expected.push_back({"workspace", "string", 0, {printed.workspace}});
    ASSERT_EQ(props->attributes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(props->attributes[i].name, expected[i].name);
        EXPECT_EQ(props->attributes[i].lines, expected[i].lines);
    }
}

// Two foot terminals, the second floating over the first, for the whole binary: one sway.
class SwayBackend : public ::testing::Test {
protected:
    // Both views must exist before the second is placed, because it is addressed by its app id. It
    // is made to float over the first so that the tests have points where two windows overlap.
    static void SetUpTestSuite() {
        tiled_ = std::make_unique<Foot>(kTiledTitle, "eins");
        floating_ = std::make_unique<Foot>(kFloatingTitle, "zwei");
        ASSERT_TRUE(tiled_->AwaitView());
        ASSERT_TRUE(floating_->AwaitView());
        ASSERT_TRUE(PlaceFloating("zwei", {150, 120, 400, 300}));
    }
    static void TearDownTestSuite() {
        floating_.reset();
        tiled_.reset();
    }

    // Waits for the view to appear. If it never does, the result is null and taking its id as an
    // Hwnd throws, so a test can't carry on with window 0.
    static json View(const std::string& appId) {
        return AwaitNode([&](const json& node) { return Field(node, "app_id") == appId; }).value_or(json());
    }

    // Shared by all tests of the suite, so a test that moves a terminal has to put it back.
    static inline std::unique_ptr<Foot> tiled_;
    static inline std::unique_ptr<Foot> floating_;
};

TEST_F(SwayBackend, every_node_answers_as_sways_own_tree_says) {
    const json tree = SwayTree();
    // The expectations come from one tree read before the backend opens, so nothing may change the
    // windows while this test runs.
    const std::map<Hwnd, Expected> expected = ExpectedNodes(tree);
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    ASSERT_GE(expected.size(), 6u);  // root, the scratchpad's output and workspace, an output, a workspace, the views
    for (const auto& [hwnd, e] : expected) {
        // Names the node in each failure, as the same checks run for all of them.
        SCOPED_TRACE("node " + std::to_string(hwnd));
        EXPECT_EQ(ws->GetParent(hwnd), e.parent);
        EXPECT_EQ(ws->GetChildWindows(hwnd), e.children);
        EXPECT_EQ(ReadClassName(*ws, hwnd).text, e.className);
        EXPECT_EQ(ReadWindowText(*ws, hwnd).text, e.text);
        EXPECT_EQ(ws->GetWindowTask(hwnd), e.task);
        Rect rect;
        EXPECT_TRUE(ws->GetWindowRect(hwnd, rect));
        EXPECT_EQ(rect, e.outer);
    }
    EXPECT_EQ(SwayRootWindow(*ws), tree["id"].get<Hwnd>());
}

TEST_F(SwayBackend, props_of_every_node_are_its_fields_as_swaymsg_prints_them) {
    std::unique_ptr<WindowSystem> ws;
    nlohmann::ordered_json tree;
    ASSERT_TRUE(OpenOnSettledTree(ws, tree));
    const std::map<Hwnd, PrintedNode> nodes = PrintedNodes(tree);
    ASSERT_GE(nodes.size(), 6u);  // root, the scratchpad's output and workspace, an output, a workspace, the views
    for (const auto& [id, printed] : nodes) ExpectPropsAsPrinted(*ws, id, printed);
}

TEST_F(SwayBackend, foot_views_are_found_with_their_titles_app_ids_and_programs) {
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    for (const auto& [appId, title] : {std::pair{"eins", kTiledTitle}, std::pair{"zwei", kFloatingTitle}}) {
        const json view = View(appId);
        const auto hwnd = Field(view, "id").get<Hwnd>();
        EXPECT_EQ(ReadClassName(*ws, hwnd).text, appId);
        EXPECT_EQ(ReadWindowText(*ws, hwnd).text, title);
        TaskEntry task;
        // The caller states the entry's size before the call, in the manner of the ToolHelp
        // structures; the module entry below is prepared likewise.
        task.dwSize = kTaskEntrySize;
        ASSERT_TRUE(ws->TaskFindHandle(task, ws->GetWindowTask(hwnd)));
        EXPECT_EQ(task.szModule, "foot");
        ModuleEntry module;
        module.dwSize = kModuleEntrySize;
        // The module name found through the task is the key for this lookup, so the chain runs
        // from window to task to module to program path.
        ASSERT_TRUE(ws->ModuleFindName(module, task.szModule));
        EXPECT_EQ(module.szExePath, "/usr/bin/foot");
        WindowAttributes attributes;
        ASSERT_TRUE(ws->GetWindowAttributes(hwnd, attributes));
        EXPECT_EQ(attributes.mapState, MapState::Viewable);
        EXPECT_TRUE(attributes.ownClass);
        // A native Wayland view has no X11 instance name; the xterm test below covers a view that
        // has one.
        EXPECT_EQ(attributes.instance, std::nullopt);
    }
}

TEST_F(SwayBackend, window_at_points_over_each_foot_and_where_the_floating_one_lies_above) {
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    const json tiled = View("eins");
    const json floating = View("zwei");
    const ViewRect below = OuterRect(tiled);
    const ViewRect above = OuterRect(floating);
    // Holds its view by reference, so `tiled` and `floating` must outlive the points.
    struct Point {
        int x, y;
        const json& view;
    };
    // The points are derived from the rects sway reports, not from those asked for. With an outer
    // rect at 150,120 of 400 by 300, the first three would be 350,270, then 151,121, then 570,440.
    const Point points[] = {
        {above.x + above.width / 2, above.y + above.height / 2, floating},  // over both: the floating one
        {above.x + 1, above.y + 1, floating},                              // its title bar
        {above.x + above.width + 20, above.y + above.height + 20, tiled},  // beside it: the tiled one
        {below.x + below.width - 5, below.y + 5, tiled},                   // the tiled one's title bar
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // Each point must lie within the tiled window too. Only then does the floating view's
        // answer show that stacking decides, and the point 20 pixels beyond it still hits the
        // tiled one.
        ASSERT_TRUE(below.Contains(p.x, p.y));
        EXPECT_EQ(ws->WindowFromPoint(MakePointValue(p.x, p.y)), Field(p.view, "id").get<Hwnd>());
        // Both queries name the same view, even on a title bar.
        EXPECT_EQ(ws->ClientWindowFromPoint(MakePointValue(p.x, p.y)), Field(p.view, "id").get<Hwnd>());
    }
}

TEST_F(SwayBackend, ipc_answers_as_swaymsg_does) {
    auto ipc = SwayIpc::Connect(std::getenv("SWAYSOCK"));
    ASSERT_TRUE(ipc);
    const auto reply = ipc->Ask(kGetTree);
    ASSERT_TRUE(reply);
    std::vector<Hwnd> ours, swaymsgs;
    // Both trees are walked by the same function, so equal lists mean the same nodes in the same
    // order; the other fields aren't compared here.
    ForEachNode(json::parse(*reply), [&](const json& node, int) { ours.push_back(node["id"].get<Hwnd>()); });
    ForEachNode(SwayTree(), [&](const json& node, int) { swaymsgs.push_back(node["id"].get<Hwnd>()); });
    EXPECT_EQ(ours, swaymsgs);
    const auto outputs = ipc->Ask(kGetOutputs);
    ASSERT_TRUE(outputs);
    EXPECT_EQ(json::parse(*outputs)[0]["name"], "HEADLESS-1");
}

TEST_F(SwayBackend, an_event_makes_the_next_query_see_the_change) {
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    const auto hwnd = Field(View("eins"), "id").get<Hwnd>();
    // Kept to recognise the move by, and to check the way back at the end.
    const Hwnd workspace = ws->GetParent(hwnd);
    ASSERT_TRUE(SwayCommand("[app_id=\"eins\"] move container to workspace 7"));
    // The change's events arrive when sway sends them: the test waits for the answer, not a time.
    EXPECT_TRUE(fensterlot::testing::WaitFor([&] { return ws->GetParent(hwnd) != workspace; }));
    const Hwnd moved = ws->GetParent(hwnd);
    // The new parent is the workspace itself, whose name is its text.
    EXPECT_EQ(ReadWindowText(*ws, moved).text, "7");
    WindowAttributes attributes;
    ASSERT_TRUE(ws->GetWindowAttributes(hwnd, attributes));
    // The move doesn't switch the output to workspace 7, so the view is still mapped but can't be
    // seen.
    EXPECT_EQ(attributes.mapState, MapState::Unviewable);
    // Puts the shared terminal back for the other tests, and waits until the backend reports the
    // old parent's id again.
    ASSERT_TRUE(SwayCommand("[app_id=\"eins\"] move container to workspace 1"));
    EXPECT_TRUE(fensterlot::testing::WaitFor([&] { return ws->GetParent(hwnd) == workspace; }));
}

TEST(SwayXwayland, view_goes_by_its_x11_class_and_instance) {
    const char* user = std::getenv("FENSTERLOT_TEST_USER");
    const char* display = std::getenv("FENSTERLOT_TEST_XWAYLAND");
    ASSERT_TRUE(user && display);
    const passwd* account = getpwnam(user);
    ASSERT_NE(account, nullptr);
    // Xwayland takes clients of the compositor's user only.
    ChildProgram xterm("/usr/bin/setpriv",
                       {"--reuid=" + std::string(user), "--regid=" + std::to_string(account->pw_gid), "--clear-groups",
                        "xterm", "-T", "xterm-probe", "-e", "sleep", "1000"},
                       std::vector<std::string>{"DISPLAY=" + std::string(display)});
    const std::optional<json> view = fensterlot::testing::AwaitView("xterm-probe");
    ASSERT_TRUE(view);
    std::unique_ptr<WindowSystem> ws;
    nlohmann::ordered_json tree;
    ASSERT_TRUE(OpenOnSettledTree(ws, tree));
    const auto hwnd = (*view)["id"].get<Hwnd>();
    EXPECT_EQ(ReadClassName(*ws, hwnd).text, "XTerm");
    EXPECT_EQ(ReadWindowText(*ws, hwnd).text, "xterm-probe");
    EXPECT_EQ(ws->GetWindowTask(hwnd), (*view)["pid"].get<Htask>());
    WindowAttributes attributes;
    ASSERT_TRUE(ws->GetWindowAttributes(hwnd, attributes));
    EXPECT_EQ(attributes.instance, "xterm");
    EXPECT_TRUE(attributes.ownClass);
    // Its props: the X11 window's id, class, instance and title among them.
    const std::map<Hwnd, PrintedNode> nodes = PrintedNodes(tree);
    ASSERT_TRUE(nodes.count(hwnd));
    ASSERT_TRUE((*nodes.at(hwnd).node)["window"].is_number_integer()) << "sway tells no X11 window";
    ExpectPropsAsPrinted(*ws, hwnd, nodes.at(hwnd));
}

// Last: the second output stays. A floating view whose middle lies on the first output stays on
// that output's workspace while its right part reaches onto the second; sway draws it on both,
// and so it shows, and is found under the pointer, on both.
TEST(SwayTwoOutputs, floating_view_across_them_shows_on_both) {
    ASSERT_TRUE(SwayCommand("create_output"));
    ASSERT_TRUE(SwayCommand("output HEADLESS-2 mode 640x480 position 1024 0"));
    Foot across("Über zwei Ausgaben", "quer");
    const std::optional<json> node = across.AwaitView();
    ASSERT_TRUE(node);
    const auto id = (*node)["id"].get<Hwnd>();
    ASSERT_TRUE(PlaceFloating("quer", {800, 200, 300, 200}));
    auto ipc = SwayIpc::Connect(std::getenv("SWAYSOCK"));
    ASSERT_TRUE(ipc);
    std::optional<winops::sway::SwayTree> tree;
    const SwayNode* view = nullptr;
    // The second output shows a workspace of its own once sway has made one.
    ASSERT_TRUE(fensterlot::testing::WaitFor([&] {
        const std::optional<std::string> json = ipc->Ask(kGetTree);
        tree = json ? winops::sway::SwayTree::Parse(*json) : std::nullopt;
        view = tree ? tree->Find(id) : nullptr;
        return view && tree->VisibleRegion(tree->Root()).Contains(1100, 300);
    })) << "no view, or no second output that shows a workspace";
    const SwayNode* output = tree->Find(view->output);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->rect.right, 1024) << "the view is not on the first output";
    const ScreenRegion shown = tree->VisibleRegion(view->id);
    EXPECT_TRUE(shown.Contains(850, 300));
    EXPECT_TRUE(shown.Contains(1050, 300)) << "the part on the second output does not show";
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    EXPECT_EQ(ws->WindowFromPoint(MakePointValue(1050, 300)), id) << "not found on the second output";
}

}  // namespace
}  // namespace winops::sway::testing
