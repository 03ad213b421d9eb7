// The test's side of a headless sway (scripts/with-sway): its tree and commands through swaymsg,
// the user's hands through the seat's cursor, screenshots through grim, and foot terminals.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helper/own_x_server.h"

namespace fensterlot::testing {

// Whether the test runs with a sway of its own: WAYLAND_DISPLAY and SWAYSOCK set.
bool SwayRunning();
// The variables a client of that sway needs ("NAME=value"), for ChildProgram.
std::vector<std::string> SwayEnvironment();

// What a command wrote on stdout; nullopt if it could not run or did not exit 0.
std::optional<std::string> CommandOutput(const std::vector<std::string>& argv);

// sway's tree as `swaymsg -t get_tree` gives it.
nlohmann::json SwayTree();
// Runs sway commands (";"-separated, "[criteria]" allowed); true if every one succeeded.
bool SwayCommand(const std::string& command);

// Every node of the tree, the tree's own order (nodes, then floating_nodes), depth first.
void ForEachNode(const nlohmann::json& tree, const std::function<void(const nlohmann::json& node, int depth)>& visit);
// The first node the predicate accepts, once there is one within `limit`; null if none comes.
std::optional<nlohmann::json> AwaitNode(const std::function<bool(const nlohmann::json&)>& accept,
                                       std::chrono::milliseconds limit = std::chrono::seconds(10));
std::optional<nlohmann::json> AwaitView(const std::string& name);

struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// A node's "rect" with the title bar above it (deco_rect's height) added: the view's outer
// rectangle as the user sees it.
ViewRect OuterRect(const nlohmann::json& node);

// Floats the view of `appId` with its outer rectangle at `outer` (screen coordinates), once the
// place has held for three reads: a foot just started may still answer its first configure with
// the tiled size, which sway then gives the floating container, so the command is given again
// until the place holds.
bool PlaceFloating(const std::string& appId, const ViewRect& outer);

// The inside of a view: its rect without borders, where the program draws.
ViewRect InsideRect(const nlohmann::json& node);

// A program run as the test user on the compositor's Xwayland, which refuses other users' clients.
std::unique_ptr<ChildProgram> StartOnXwayland(const std::string& path, const std::vector<std::string>& arguments);

// The seat's cursor, moved and clicked (button 1) as a user would.
bool MovePointer(int x, int y);
bool PressButton();
bool ReleaseButton();

// The whole output, 0xRRGGBB per pixel.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Where two screenshots of one size differ, outside the rectangles left out (the cursor's place,
// a window that repaints meanwhile).
int DifferingPixels(const Screenshot& a, const Screenshot& b, const std::vector<ViewRect>& leftOut = {});
// The pixels around the cursor's hot spot that a cursor image may cover: screenshots show it.
ViewRect CursorBox(int x, int y);
std::optional<Screenshot> TakeScreenshot();
// A screenshot once two in a row are the same.
std::optional<Screenshot> SettledScreenshot();

// A foot terminal with a title and an app id of the test's choice, running `sleep` until it goes.
class Foot {
public:
    Foot(const std::string& title, const std::string& appId = "foot");
    // Its view in the tree, once it is there; nullopt if it does not come.
    std::optional<nlohmann::json> AwaitView() const;
    ChildProgram& process() { return *program_; }

private:
    std::string title_;
    std::unique_ptr<ChildProgram> program_;
};

}  // namespace fensterlot::testing
