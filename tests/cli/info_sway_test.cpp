// fensterlot-info as a program on a headless sway: the tree as sway's own walked, a view's task, and the watch of sway's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "helper/sway_session.h"
#include "helper/waiting.h"

namespace {

using fensterlot::testing::Foot;
using fensterlot::testing::OuterRect;
using fensterlot::testing::SwayCommand;
using fensterlot::testing::SwayTree;
using fensterlot::testing::ViewRect;
using nlohmann::json;

using Outcome = fensterlot::testing::ChildProgram::End;

// Runs fensterlot-info with `arguments` to its end, the window-system variables of `variables`
// ("NAME=value") in place of the test's own.
Outcome RunInfo(const std::vector<std::string>& arguments, const std::vector<std::string>& variables) {
    fensterlot::testing::ChildProgram info(FENSTERLOT_INFO, arguments, variables);
    return info.WaitForEnd(std::chrono::seconds(20)).value_or(Outcome{});
}

json Field(const json& node, const char* key) { return node.contains(key) ? node[key] : json(); }

// One window of a tree as the test compares it: the line's fields and its depth.
struct Line {
    int handle;
    int depth;
    json className;  // null where the node names no class of its own
    json text;       // null for an empty name
    ViewRect outer;
    friend bool operator==(const Line& a, const Line& b) {
        return a.handle == b.handle && a.depth == b.depth && a.className == b.className && a.text == b.text &&
               a.outer.x == b.outer.x && a.outer.y == b.outer.y && a.outer.width == b.outer.width &&
               a.outer.height == b.outer.height;
    }
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << l.depth << " " << l.handle << " " << l.className << " " << l.text << " " << l.outer.x << ","
              << l.outer.y << " " << l.outer.width << "x" << l.outer.height;
}

// sway's tree walked as the browser lists windows: each node, then its children, the floating
// ones top first (sway lists them bottom first), then the tiled ones.
void WalkSway(const json& node, int depth, std::vector<Line>& lines) {
    json className = Field(node, "app_id");
    if (!className.is_string() && node.contains("window_properties")) className = node["window_properties"]["class"];
    json text = Field(node, "name");
    if (text == "") text = nullptr;
    lines.push_back({node["id"].get<int>(), depth, className.is_string() ? className : json(), text, OuterRect(node)});
    const json& floating = node["floating_nodes"];
    for (auto it = floating.rbegin(); it != floating.rend(); ++it) WalkSway(*it, depth + 1, lines);
    for (const json& child : node["nodes"]) WalkSway(child, depth + 1, lines);
}

// fensterlot-info's nested JSON walked in its own order.
void WalkInfo(const json& window, int depth, std::vector<Line>& lines) {
    lines.push_back({window["handle"].get<int>(), depth, window["class"], window["text"],
                     {window["x"].get<int>(), window["y"].get<int>(), window["width"].get<int>(),
                      window["height"].get<int>()}});
    for (const json& child : window["children"]) WalkInfo(child, depth + 1, lines);
}

std::vector<std::string> Sway() { return fensterlot::testing::SwayEnvironment(); }

class InfoOnSway : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tiled_ = std::make_unique<Foot>("Fenster Äöü ✓", "eins");
        floating_ = std::make_unique<Foot>("Zwei ✓", "zwei");
        ASSERT_TRUE(tiled_->AwaitView());
        ASSERT_TRUE(floating_->AwaitView());
        ASSERT_TRUE(SwayCommand("[app_id=\"zwei\"] floating enable, resize set 400 300, move position 150 120"));
    }
    static void TearDownTestSuite() {
        floating_.reset();
        tiled_.reset();
    }
    static inline std::unique_ptr<Foot> tiled_;
    static inline std::unique_ptr<Foot> floating_;
};

TEST_F(InfoOnSway, tree_is_sways_tree_in_the_browsers_order) {
    // The layout may still settle (a foot answering its first configure): the program and the
    // test's reference are compared once both saw the same tree.
    std::vector<Line> expected, got;
    for (int tries = 0; tries < 50; ++tries) {
        expected.clear();
        got.clear();
        WalkSway(SwayTree(), 1, expected);
        const Outcome outcome = RunInfo({"tree", "--json"}, Sway());
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        WalkInfo(json::parse(outcome.out), 1, got);
        std::vector<Line> after;
        WalkSway(SwayTree(), 1, after);
        if (after == expected) break;
    }
    EXPECT_EQ(got, expected);
    // The views are there, with their titles and app ids, the floating one before the tiled.
    std::vector<std::string> views;
    for (const Line& line : got)
        if (line.className.is_string()) views.push_back(line.className.get<std::string>() + ": " + line.text.get<std::string>());
    EXPECT_EQ(views, (std::vector<std::string>{"zwei: Zwei ✓", "eins: Fenster Äöü ✓"}));
}

TEST_F(InfoOnSway, window_names_its_process) {
    const json tree = SwayTree();
    int checked = 0;
    fensterlot::testing::ForEachNode(tree, [&](const json& node, int) {
        if (!node.contains("pid")) return;
        const Outcome outcome = RunInfo({"window", std::to_string(node["id"].get<int>()), "--json"}, Sway());
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const json window = json::parse(outcome.out);
        EXPECT_EQ(window["task"], node["pid"]);
        EXPECT_EQ(window["module"], "foot");
        EXPECT_EQ(window["path"], "/usr/bin/foot");
        EXPECT_EQ(window["map_state"], "viewable");
        EXPECT_EQ(window["owner"], 0) << "sway names no owners";
        ++checked;
    });
    EXPECT_EQ(checked, 2);
}

// find's program windows on sway are its views; the pointer's place sway does not tell.
TEST_F(InfoOnSway, find_lists_the_views_and_pointer_says_sway_gives_no_place) {
    const json tree = SwayTree();
    std::vector<int> views;
    fensterlot::testing::ForEachNode(tree, [&](const json& node, int) {
        if (node.contains("pid") && node["pid"].is_number()) views.push_back(node["id"].get<int>());
    });
    const Outcome found = RunInfo({"find", "--json"}, Sway());
    ASSERT_EQ(found.exitCode, 0) << found.err;
    std::vector<int> listed;
    for (const json& window : json::parse(found.out)) listed.push_back(window["handle"].get<int>());
    std::sort(listed.begin(), listed.end());  // listed in the browser's order, which tree's test checks
    std::sort(views.begin(), views.end());
    EXPECT_EQ(listed, views);
    const Outcome pointer = RunInfo({"pointer"}, Sway());
    EXPECT_EQ(pointer.exitCode, 1);
    EXPECT_EQ(pointer.out, "");
    EXPECT_EQ(pointer.err, "fensterlot-info: das Fenstersystem nennt die Position des Zeigers nicht\n");
}

// A watch of the whole screen, text or JSON, read line by line.
class SwayWatch {
public:
    explicit SwayWatch(bool json)
        : json_(json),
          watch_(FENSTERLOT_INFO, json ? std::vector<std::string>{"--json", "watch"} : std::vector<std::string>{"watch"},
                 Sway()) {}

    // Reads lines until one tells `change` of `window` (the JSON's "change" word; the text line's
    // "HWND: ID (0x..) WORD"), at most 10 s; that line, or nullopt.
    std::optional<std::string> Await(int window, const std::string& change) {
        const auto until = fensterlot::testing::Clock::now() + std::chrono::seconds(10);
        while (fensterlot::testing::Clock::now() < until) {
            const auto line = watch_.NextLine(std::chrono::duration_cast<std::chrono::milliseconds>(
                until - fensterlot::testing::Clock::now()));
            if (!line) return std::nullopt;
            if (Tells(*line, window, change)) return line;
        }
        return std::nullopt;
    }
    fensterlot::testing::ChildProgram& program() { return watch_; }

private:
    bool Tells(const std::string& line, int window, const std::string& change) const {
        if (json_) {
            const json object = json::parse(line, nullptr, false);
            return object.is_object() && object.value("window", 0) == window && object.value("change", "") == change;
        }
        const std::regex form("[0-9]{13} HWND: " + std::to_string(window) + " \\(0x[0-9a-f]+\\) " + change + "( .*)?");
        return std::regex_match(line, form);
    }

    bool json_;
    fensterlot::testing::ChildProgram watch_;
};

TEST_F(InfoOnSway, watch_tells_new_title_floating_focus_move_fullscreen_workspace_and_close) {
    SwayWatch text(false);
    SwayWatch json(true);
    const int tiled = tiled_->AwaitView().value()["id"].get<int>();
    const int floating = floating_->AwaitView().value()["id"].get<int>();
    // Both follow once a move of the floating view (which sway tells no event of) reaches them.
    bool started = false;
    for (int y = 121; y < 140 && !started; ++y) {
        ASSERT_TRUE(SwayCommand("[app_id=\"zwei\"] move position 150 " + std::to_string(y)));
        started = text.Await(floating, "moved") && json.Await(floating, "moved");
    }
    ASSERT_TRUE(started) << "no watch told the floating view's move: " << text.program().ErrSoFar();

    // A foot that sets its own title once the test makes a file.
    const std::string trigger = ::testing::TempDir() + "/fensterlot-watch-title";
    std::remove(trigger.c_str());
    fensterlot::testing::ChildProgram third(
        "/usr/bin/foot",
        {"--title", "Drei", "--app-id", "drei", "--", "sh", "-c",
         "while [ ! -e " + trigger + " ]; do sleep 0.02; done; printf '\\033]2;Neuer Titel\\007'; sleep infinity"},
        fensterlot::testing::SwayEnvironment());
    const auto view = fensterlot::testing::AwaitView("Drei");
    ASSERT_TRUE(view) << "the third foot did not come";
    const int drei = (*view)["id"].get<int>();

    struct Step {
        const char* name;
        std::function<bool()> act;
        int window;
        const char* change;
        const char* textTail;  // what the text line says after the change word, where it says more
    };
    const Step steps[] = {
        {"new", [] { return true; }, drei, "created", nullptr},
        {"title", [&] { return std::ofstream(trigger).good(); }, drei, "property", " title(UTF8_STRING) = \"Neuer Titel\""},
        {"floating", [] { return SwayCommand("[app_id=\"drei\"] floating enable"); }, drei, "restacked", nullptr},
        {"focus", [] { return SwayCommand("[app_id=\"zwei\"] focus"); }, floating, "restacked", nullptr},
        {"move", [] { return SwayCommand("[app_id=\"drei\"] move position 20 30"); }, drei, "moved", nullptr},
        // The tiled view alone keeps its outer rectangle; the floating ones hide behind it.
        {"fullscreen", [] { return SwayCommand("[app_id=\"eins\"] fullscreen enable"); }, floating, "unmapped", nullptr},
        {"fullscreen_left", [] { return SwayCommand("[app_id=\"eins\"] fullscreen disable"); }, floating, "mapped", nullptr},
        {"workspace", [] { return SwayCommand("workspace 2"); }, tiled, "unmapped", nullptr},
        {"workspace_back", [] { return SwayCommand("workspace 1"); }, tiled, "mapped", nullptr},
        {"close", [] { return SwayCommand("[app_id=\"drei\"] kill"); }, drei, "destroyed", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act());
        const auto line = text.Await(step.window, step.change);
        ASSERT_TRUE(line) << "no text line for the step";
        if (step.textTail) {
            EXPECT_NE(line->find(std::string(step.change) + step.textTail), std::string::npos) << *line;
        }
        const auto object = json.Await(step.window, step.change);
        ASSERT_TRUE(object) << "no JSON line for the step";
        if (std::string(step.change) == "property") {
            EXPECT_EQ(json::parse(*object)["property"], "title") << *object;
            EXPECT_EQ(json::parse(*object)["value"], "\"Neuer Titel\"") << *object;
        }
    }
    for (SwayWatch* watch : {&text, &json}) {
        watch->program().Signal(SIGTERM);
        const auto end = watch->program().WaitForEnd(std::chrono::seconds(10));
        ASSERT_TRUE(end) << "the watch still ran 10 s after SIGTERM";
        EXPECT_EQ(end->exitCode, 0);
        EXPECT_EQ(end->err, "");
    }
}

}  // namespace
