// The sway backend against a real headless sway: every node's answers against sway's own tree, the window at points over tiled and floating foot terminals, an Xwayland view's class.
#include <pwd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/sway_session.h"
#include "winops/sway/sway_ipc.h"
#include "winops/sway/sway_open.h"
#include "winops/sway/sway_tree.h"
#include "winops/text_query.h"

namespace winops::sway::testing {
namespace {

using fensterlot::testing::AwaitNode;
using fensterlot::testing::ChildProgram;
using fensterlot::testing::Foot;
using fensterlot::testing::ForEachNode;
using fensterlot::testing::OuterRect;
using fensterlot::testing::PlaceFloating;
using fensterlot::testing::SwayCommand;
using fensterlot::testing::SwayTree;
using fensterlot::testing::ViewRect;
using nlohmann::json;

constexpr const char* kTiledTitle = "Fenster Äöü ✓";
constexpr const char* kFloatingTitle = "Schwebend ✓ über dem Fenster";

// A member of a node, null where the node has none.
json Field(const json& node, const char* key) { return node.contains(key) ? node[key] : json(); }

// What the test itself reads from sway's tree for one node: the meanings the backend gives.
struct Expected {
    Hwnd parent = 0;
    std::vector<Hwnd> children;
    std::string className;
    std::string text;
    Htask task = 0;
    Rect outer;
};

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
        if (Field(j, "app_id").is_string())
            e.className = j["app_id"];
        else if (j.contains("window_properties"))
            e.className = j["window_properties"]["class"];
        else
            e.className = j["type"];
        e.text = j["name"].is_string() ? j["name"].get<std::string>() : "";
        e.task = j.contains("pid") ? j["pid"].get<Htask>() : 0;
        const ViewRect r = OuterRect(j);
        e.outer = {r.x, r.y, r.x + r.width, r.y + r.height};
        // sway lists floating nodes bottom first: the top one comes first here.
        std::vector<const json*> children;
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

// Two foot terminals, the second floating over the first, for the whole binary: one sway.
class SwayBackend : public ::testing::Test {
protected:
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

    static json View(const std::string& appId) {
        return AwaitNode([&](const json& node) { return Field(node, "app_id") == appId; }).value_or(json());
    }

    static inline std::unique_ptr<Foot> tiled_;
    static inline std::unique_ptr<Foot> floating_;
};

TEST_F(SwayBackend, every_node_answers_as_sways_own_tree_says) {
    const json tree = SwayTree();
    const std::map<Hwnd, Expected> expected = ExpectedNodes(tree);
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    ASSERT_GE(expected.size(), 6u);  // root, the scratchpad's output and workspace, an output, a workspace, the views
    for (const auto& [hwnd, e] : expected) {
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

TEST_F(SwayBackend, foot_views_are_found_with_their_titles_app_ids_and_programs) {
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    for (const auto& [appId, title] : {std::pair{"eins", kTiledTitle}, std::pair{"zwei", kFloatingTitle}}) {
        const json view = View(appId);
        const auto hwnd = Field(view, "id").get<Hwnd>();
        EXPECT_EQ(ReadClassName(*ws, hwnd).text, appId);
        EXPECT_EQ(ReadWindowText(*ws, hwnd).text, title);
        TaskEntry task;
        task.dwSize = kTaskEntrySize;
        ASSERT_TRUE(ws->TaskFindHandle(task, ws->GetWindowTask(hwnd)));
        EXPECT_EQ(task.szModule, "foot");
        ModuleEntry module;
        module.dwSize = kModuleEntrySize;
        ASSERT_TRUE(ws->ModuleFindName(module, task.szModule));
        EXPECT_EQ(module.szExePath, "/usr/bin/foot");
        WindowAttributes attributes;
        ASSERT_TRUE(ws->GetWindowAttributes(hwnd, attributes));
        EXPECT_EQ(attributes.mapState, MapState::Viewable);
        EXPECT_TRUE(attributes.ownClass);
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
    struct Point {
        int x, y;
        const json& view;
    };
    const Point points[] = {
        {above.x + above.width / 2, above.y + above.height / 2, floating},  // over both: the floating one
        {above.x + 1, above.y + 1, floating},                              // its title bar
        {above.x + above.width + 20, above.y + above.height + 20, tiled},  // beside it: the tiled one
        {below.x + below.width - 5, below.y + 5, tiled},                   // the tiled one's title bar
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        ASSERT_TRUE(below.Contains(p.x, p.y));
        EXPECT_EQ(ws->WindowFromPoint(MakePointValue(p.x, p.y)), Field(p.view, "id").get<Hwnd>());
        EXPECT_EQ(ws->ClientWindowFromPoint(MakePointValue(p.x, p.y)), Field(p.view, "id").get<Hwnd>());
    }
}

TEST_F(SwayBackend, ipc_answers_as_swaymsg_does) {
    auto ipc = SwayIpc::Connect(std::getenv("SWAYSOCK"));
    ASSERT_TRUE(ipc);
    const auto reply = ipc->Ask(kGetTree);
    ASSERT_TRUE(reply);
    std::vector<Hwnd> ours, swaymsgs;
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
    const Hwnd workspace = ws->GetParent(hwnd);
    ASSERT_TRUE(SwayCommand("[app_id=\"eins\"] move container to workspace 7"));
    // The change's events arrive when sway sends them: the test waits for the answer, not a time.
    EXPECT_TRUE(fensterlot::testing::WaitFor([&] { return ws->GetParent(hwnd) != workspace; }));
    const Hwnd moved = ws->GetParent(hwnd);
    EXPECT_EQ(ReadWindowText(*ws, moved).text, "7");
    WindowAttributes attributes;
    ASSERT_TRUE(ws->GetWindowAttributes(hwnd, attributes));
    EXPECT_EQ(attributes.mapState, MapState::Unviewable);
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
    auto ws = OpenSwayWindowSystem();
    ASSERT_TRUE(ws);
    const auto hwnd = (*view)["id"].get<Hwnd>();
    EXPECT_EQ(ReadClassName(*ws, hwnd).text, "XTerm");
    EXPECT_EQ(ReadWindowText(*ws, hwnd).text, "xterm-probe");
    EXPECT_EQ(ws->GetWindowTask(hwnd), (*view)["pid"].get<Htask>());
    WindowAttributes attributes;
    ASSERT_TRUE(ws->GetWindowAttributes(hwnd, attributes));
    EXPECT_EQ(attributes.instance, "xterm");
    EXPECT_TRUE(attributes.ownClass);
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
