// A small sway tree for the tests that need no sway: two outputs, a scratchpad, a hidden workspace, tiled and floating views.
#include "sway_fixture.h"

#include <nlohmann/json.hpp>

namespace winops::sway::testing {
namespace {

using nlohmann::json;

json Box(int x, int y, int width, int height) { return {{"x", x}, {"y", y}, {"width", width}, {"height", height}}; }

// A node sway makes itself: no pid, no app id.
json Node(int id, const char* type, json name, json rect) {
    return {{"id", id}, {"type", type}, {"name", std::move(name)}, {"rect", std::move(rect)},
            {"deco_rect", Box(0, 0, 0, 0)}, {"window_rect", Box(0, 0, 0, 0)}, {"focused", false},
            {"nodes", json::array()}, {"floating_nodes", json::array()}};
}

// A view with a title bar of 25 above its rect, and a border of 2 at the sides.
json View(int id, const char* type, json name, json appId, int pid, int x, int y, int width, int height,
          bool visible = true) {
    json view = Node(id, type, std::move(name), Box(x, y + 25, width, height - 25));
    view["app_id"] = std::move(appId);
    view["pid"] = pid;
    view["visible"] = visible;
    view["deco_rect"] = Box(0, 0, width, 25);
    view["window_rect"] = Box(2, 0, width - 4, height - 27);
    view["current_border_width"] = 2;
    return view;
}

}  // namespace

std::string FixtureTree(int ownPid) {
    json scratch = Node(2147483646, "workspace", "__i3_scratch", Box(0, 0, 1024, 768));
    scratch["floating_nodes"].push_back(View(30, "floating_con", "Notizen", "notes", 3000, 100, 75, 300, 200, false));
    json scratchOutput = Node(2147483647, "output", "__i3", Box(0, 0, 1024, 768));
    scratchOutput["nodes"].push_back(scratch);

    json xterm = View(8, "con", "xterm-probe", nullptr, 800, 512, 0, 512, 384);
    xterm["window_properties"] = {{"class", "XTerm"}, {"instance", "xterm"}, {"title", "xterm-probe"}};
    json own = View(9, "con", nullptr, nullptr, ownPid, 512, 384, 512, 384);
    own["focused"] = true;
    json split = Node(7, "con", nullptr, Box(512, 0, 512, 768));
    // A tab behind view 9, in its place.
    json behind = View(15, "con", "Dahinter", "hinten", 1500, 512, 384, 512, 384, false);
    split["nodes"] = {xterm, behind, own};
    json shown = Node(4, "workspace", "1", Box(0, 0, 1024, 768));
    shown["nodes"] = {View(6, "con", "Fenster Äöü ✓", "eins", 600, 0, 0, 512, 768), split};
    shown["floating_nodes"] = {View(10, "floating_con", "Unten", "unten", 1000, 100, 100, 400, 225),
                               View(11, "floating_con", "Oben", "oben", 1100, 400, 200, 300, 225)};
    json hidden = Node(5, "workspace", "2", Box(0, 0, 1024, 768));
    hidden["nodes"].push_back(View(12, "con", "Versteckt", "versteckt", 1200, 0, 0, 1024, 768, false));
    json first = Node(3, "output", "HEADLESS-1", Box(0, 0, 1024, 768));
    first["current_workspace"] = "1";
    first["nodes"] = {shown, hidden};

    json second = Node(13, "output", "HEADLESS-2", Box(1024, 0, 800, 600));
    second["current_workspace"] = "3";
    second["nodes"].push_back(Node(14, "workspace", "3", Box(1024, 0, 800, 600)));

    json root = Node(1, "root", "root", Box(0, 0, 1824, 768));
    root["nodes"] = {scratchOutput, first, second};
    return root.dump();
}

}  // namespace winops::sway::testing
