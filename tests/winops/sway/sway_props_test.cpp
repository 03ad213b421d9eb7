// Props of the nodes of a small tree served by a socket of the test's own: every field of a node as sway gives it, in its order, with the output and workspace it lies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "served_tree.h"
#include "helper/waiting.h"
#include "winops/sway/sway_event.h"
#include "winops/window_props.h"

namespace winops::sway::testing {
namespace {

// A tree as sway 1.7 gives it, its fields in sway's order (not sorted): an output, a workspace, an
// Xwayland view (8, titled in Latin-1 bytes, as sway passes an X11 title through) beside a
// floating Wayland view (10), and a node without a valid id with a view below it (20).
const std::string kTree = std::string(R"({"id":1,"type":"root","name":"root","rect":{"x":0,"y":0,"width":1024,"height":768},
"nodes":[{"id":3,"type":"output","name":"HEADLESS-1","percent":1.0,"scale":1.0,"current_workspace":"1",
 "rect":{"x":0,"y":0,"width":1024,"height":768},"floating_nodes":[],"nodes":[
 {"id":4,"type":"workspace","name":"1","num":1,"output":"HEADLESS-1","focus":[10,8],"rect":{"x":0,"y":0,"width":1024,"height":768},
  "nodes":[
   {"id":8,"type":"con","orientation":"none","percent":0.5,"urgent":false,"marks":["eins","zwei ✓"],
    "focused":true,"layout":"none","border":"normal","current_border_width":2,
    "rect":{"x":0,"y":25,"width":512,"height":743},"deco_rect":{"x":0,"y":0,"width":512,"height":25},
    "window_rect":{"x":2,"y":0,"width":508,"height":741},"geometry":{"x":0,"y":0,"width":484,"height":316},
    "name":"M)") + "\xfc" + R"(ller","window":4194310,"nodes":[],"floating_nodes":[],"focus":[],
    "fullscreen_mode":0,"sticky":false,"pid":800,"app_id":null,"visible":true,"max_render_time":0,
    "shell":"xwayland","inhibit_idle":false,"idle_inhibitors":{"user":"none","application":"none"},
    "window_properties":{"class":"XTerm","instance":"xterm","title":"xterm-probe","transient_for":null,
     "window_role":"","window_type":"normal"}},
   {"id":-5,"type":"con","nodes":[{"id":20,"type":"con","name":"unter keinem","pid":2000}]}],
  "floating_nodes":[
   {"id":10,"type":"floating_con","percent":0.33333333333333331,"name":"Schwebend","app_id":"zwei",
    "marks":[],"sticky":true,"urgent":true,"pid":1000,"shell":"xdg_shell","nodes":[{"id":11,"type":"con"}]}]}]}]})";

std::vector<PropItem> Items(std::initializer_list<PropItem> items) { return items; }

void ExpectItems(const std::vector<PropItem>& actual, const std::vector<PropItem>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_EQ(actual[i].format, 0);
        EXPECT_EQ(actual[i].lines, expected[i].lines);
    }
}

class SwayProps : public ::testing::Test {
protected:
    SwayProps() { served_.Set(kTree); }
    ServedTree served_;
};

TEST_F(SwayProps, xwayland_view_gives_every_field_in_sways_order) {
    const auto ws = served_.Open();
    const std::optional<WindowProps> props = ws->GetWindowProps(8);
    ASSERT_TRUE(props);
    ExpectItems(props->properties,
                Items({{"id", "number", 0, {"8"}},
                       {"type", "string", 0, {"con"}},
                       {"orientation", "string", 0, {"none"}},
                       {"percent", "number", 0, {"0.5"}},
                       {"urgent", "bool", 0, {"false"}},
                       {"marks", "array", 0, {R"(["eins","zwei ✓"])"}},
                       {"focused", "bool", 0, {"true"}},
                       {"layout", "string", 0, {"none"}},
                       {"border", "string", 0, {"normal"}},
                       {"current_border_width", "number", 0, {"2"}},
                       {"rect", "object", 0, {"x: 0", "y: 25", "width: 512", "height: 743"}},
                       {"deco_rect", "object", 0, {"x: 0", "y: 0", "width: 512", "height: 25"}},
                       {"window_rect", "object", 0, {"x: 2", "y: 0", "width: 508", "height: 741"}},
                       {"geometry", "object", 0, {"x: 0", "y: 0", "width: 484", "height: 316"}},
                       // The Latin-1 byte repaired as every reply of sway's is.
                       {"name", "string", 0, {"M\uFFFDller"}},
                       {"window", "number", 0, {"4194310"}},
                       {"focus", "array", 0, {"[]"}},
                       {"fullscreen_mode", "number", 0, {"0"}},
                       {"sticky", "bool", 0, {"false"}},
                       {"pid", "number", 0, {"800"}},
                       {"app_id", "null", 0, {}},
                       {"visible", "bool", 0, {"true"}},
                       {"max_render_time", "number", 0, {"0"}},
                       {"shell", "string", 0, {"xwayland"}},
                       {"inhibit_idle", "bool", 0, {"false"}},
                       {"idle_inhibitors", "object", 0, {"user: none", "application: none"}},
                       {"window_properties", "object", 0,
                        {"class: XTerm", "instance: xterm", "title: xterm-probe", "transient_for: null", "window_role: ",
                         "window_type: normal"}}}));
    ExpectItems(props->attributes,
                Items({{"output", "string", 0, {"HEADLESS-1"}}, {"workspace", "string", 0, {"1"}}}));
}

struct NodeCase {
    const char* label;
    Hwnd id;
    std::vector<PropItem> some;        // properties among the node's
    std::vector<PropItem> attributes;  // all of them
};

void PrintTo(const NodeCase& c, std::ostream* os) { *os << c.label; }

class SwayNodeProps : public SwayProps, public ::testing::WithParamInterface<NodeCase> {};

// Fractions as sway writes them: 17 digits, a whole one with ".0"; the output and workspace each
// node lies on, found upwards, itself where it is one.
TEST_P(SwayNodeProps, fields_and_where_the_node_lies) {
    const NodeCase& c = GetParam();
    const auto ws = served_.Open();
    const std::optional<WindowProps> props = ws->GetWindowProps(c.id);
    ASSERT_TRUE(props);
    for (const PropItem& want : c.some) {
        SCOPED_TRACE(want.name);
        std::vector<PropItem> found;
        for (const PropItem& item : props->properties)
            if (item.name == want.name) found.push_back(item);
        ExpectItems(found, {want});
    }
    // The children are nodes of their own, no fields of this one.
    for (const PropItem& item : props->properties) {
        EXPECT_NE(item.name, "nodes");
        EXPECT_NE(item.name, "floating_nodes");
    }
    ExpectItems(props->attributes, c.attributes);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, SwayNodeProps,
    ::testing::Values(
        NodeCase{"floating_view",
                 10,
                 {{"percent", "number", 0, {"0.33333333333333331"}},
                  {"marks", "array", 0, {"[]"}},
                  {"sticky", "bool", 0, {"true"}},
                  {"app_id", "string", 0, {"zwei"}}},
                 {{"output", "string", 0, {"HEADLESS-1"}}, {"workspace", "string", 0, {"1"}}}},
        NodeCase{"workspace",
                 4,
                 {{"num", "number", 0, {"1"}}, {"output", "string", 0, {"HEADLESS-1"}}, {"focus", "array", 0, {"[10,8]"}}},
                 {{"output", "string", 0, {"HEADLESS-1"}}, {"workspace", "string", 0, {"1"}}}},
        NodeCase{"output",
                 3,
                 {{"percent", "number", 0, {"1.0"}}, {"scale", "number", 0, {"1.0"}}, {"current_workspace", "string", 0, {"1"}}},
                 {{"output", "string", 0, {"HEADLESS-1"}}}},
        NodeCase{"root", 1, {{"name", "string", 0, {"root"}}}, {}},
        NodeCase{"child_of_a_floating_view", 11, {{"type", "string", 0, {"con"}}},
                 {{"output", "string", 0, {"HEADLESS-1"}}, {"workspace", "string", 0, {"1"}}}}),
    [](const ::testing::TestParamInfo<NodeCase>& info) { return std::string(info.param.label); });

// An object of more members than sway ever gives, anywhere in the reply: the fields all come
// still, sorted by name, since keeping the order of so many would cost too much.
TEST_F(SwayProps, a_reply_with_an_object_too_big_to_keep_in_order_gives_the_fields_sorted) {
    const auto ws = served_.Open();
    const std::optional<WindowProps> inOrder = ws->GetWindowProps(8);
    ASSERT_TRUE(inOrder);
    std::string members;
    for (int i = 0; i < 300; ++i) members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    std::string big = kTree;
    big.insert(big.find("\"name\":\"root\""), "\"extra\":{" + members + "},");
    served_.Set(big);
    const auto fresh = served_.Open();
    const std::optional<WindowProps> sorted = fresh->GetWindowProps(8);
    ASSERT_TRUE(sorted);
    std::vector<std::string> names, expected;
    for (const PropItem& item : sorted->properties) names.push_back(item.name);
    for (const PropItem& item : inOrder->properties) expected.push_back(item.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ExpectItems(sorted->attributes, inOrder->attributes);
}

TEST_F(SwayProps, no_props_for_a_node_the_tree_does_not_hold) {
    const auto ws = served_.Open();
    // 20 lies below a node without a valid id: the tree leaves both out, and so do props.
    for (const Hwnd id : {0, -5, 20, 99})
        EXPECT_FALSE(ws->GetWindowProps(id).has_value()) << id;
}

TEST_F(SwayProps, props_follow_the_tree_after_an_event) {
    const auto ws = served_.Open();
    ASSERT_TRUE(ws->GetWindowProps(8));
    std::string renamed = kTree;
    renamed.replace(renamed.find("\"class\":\"XTerm\""), 15, "\"class\":\"UXTerm\"");
    served_.Set(renamed);
    served_.server().Broadcast(Frame(kWindowEvent, R"({"change":"title","container":{"id":8}})"));
    EXPECT_TRUE(fensterlot::testing::WaitFor([&] {
        const std::optional<WindowProps> props = ws->GetWindowProps(8);
        return props && !props->properties.empty() && props->properties.back().name == "window_properties" &&
               props->properties.back().lines == std::vector<std::string>{"class: UXTerm", "instance: xterm",
                                                                          "title: xterm-probe", "transient_for: null",
                                                                          "window_role: ", "window_type: normal"};
    })) << "props never showed the class the tree has now";
}

}  // namespace
}  // namespace winops::sway::testing
