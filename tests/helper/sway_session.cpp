// The test's side of a headless sway: swaymsg, the seat's cursor, grim and foot.
#include "helper/sway_session.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "helper/pipe.h"
#include "helper/waiting.h"

// Drives a running sway from outside by starting a short-lived program for each request and
// reading its stdout. Window state and input go through swaymsg, pixels through grim, and nothing
// is cached between calls, so each look at the tree is fresh. Waiting is done by polling:
// AwaitNode rereads the tree until a predicate accepts a node, and the view lookup and the
// placement check build on it. The environment must name sway's display and socket before anything
// here is called. Failures come back as nullopt, false or a null tree.
extern char** environ;

namespace fensterlot::testing {
namespace {

// Unset and empty read the same, and a null from getenv never reaches std::string, which must not
// be built from one.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

bool SwayRunning() { return !Variable("WAYLAND_DISPLAY").empty() && !Variable("SWAYSOCK").empty(); }

std::vector<std::string> SwayEnvironment() {
    return {"WAYLAND_DISPLAY=" + Variable("WAYLAND_DISPLAY"), "SWAYSOCK=" + Variable("SWAYSOCK")};
}

// Needs at least the program's name in `argv`, since args[0] is looked up on PATH. Gives stdout
// only if the program exited by itself with code 0.
std::optional<std::string> CommandOutput(const std::vector<std::string>& argv) {
    Pipe out;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out.fds[1], STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // The parent's copy of the write end has to go before reading, or the pipe would never reach
    // its end even after the child has exited.
    close(out.Take(1));
    if (spawned != 0) return std::nullopt;
    // swaymsg, grim and the clipboard's tools answer at once; one that does not within 20 s counts
    // as failed, and is killed.
    std::string text;
    const bool ended = ReadToEnd({{out.fds[0], &text}}, std::chrono::seconds(20));
    // Output that ended leaves up to 5 s for the exit itself; after a timeout the status is only
    // looked at once.
    const std::optional<int> status = WaitForExit(pid, ended ? std::chrono::seconds(5) : std::chrono::seconds(0));
    if (!status) {
        kill(pid, SIGKILL);
        // Reaps the killed child so that no zombie stays behind.
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return std::nullopt;
    return text;
}

nlohmann::json SwayTree() {
    const auto text = CommandOutput({"swaymsg", "-r", "-t", "get_tree"});
    // Parsing without exceptions gives a discarded value for malformed output; a failed swaymsg
    // gives null. ForEachNode then visits just that one value.
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

bool SwayCommand(const std::string& command) {
    const auto text = CommandOutput({"swaymsg", "-r", "--", command});
    if (!text) return false;
    const nlohmann::json results = nlohmann::json::parse(*text, nullptr, false);
    if (!results.is_array() || results.empty()) return false;
    // sway answers with one result for each command in a comma-separated list, so one refusal
    // fails the whole call.
    for (const auto& r : results)
        if (!r.value("success", false)) return false;
    return true;
}

void ForEachNode(const nlohmann::json& tree, const std::function<void(const nlohmann::json&, int)>& visit) {
    // An explicit stack: the order is the tree's own, depth first.
    std::vector<std::pair<const nlohmann::json*, int>> stack{{&tree, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        visit(*node, depth);
        std::vector<const nlohmann::json*> children;
        for (const char* key : {"nodes", "floating_nodes"})
            if (node->contains(key))
                for (const auto& child : (*node)[key]) children.push_back(&child);
        // Pushed in reverse because the stack hands back the last first: children A, B go on as B,
        // A, so A and all below it are visited before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
}

// Looks at least once, even with a limit of 0, which PlaceFloating uses for a single reading. The
// node is copied out because the tree it belongs to is a temporary.
std::optional<nlohmann::json> AwaitNode(const std::function<bool(const nlohmann::json&)>& accept,
                                        std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        std::optional<nlohmann::json> found;
        ForEachNode(SwayTree(), [&](const nlohmann::json& node, int) {
            if (!found && accept(node)) found = node;
        });
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

std::optional<nlohmann::json> AwaitView(const std::string& name) {
    // Containers without a window can have a null name, so its type is checked before comparing. A
    // width of 0 counts as not there yet.
    return AwaitNode([&](const nlohmann::json& node) {
        return node.contains("pid") && node.value("name", nlohmann::json()).is_string() && node["name"] == name &&
               node["rect"]["width"].get<int>() > 0;
    });
}

// Adds the title bar above the view's rect: y 124, height 376 and a title of 24 give y 100, height
// 400.
ViewRect OuterRect(const nlohmann::json& node) {
    const auto& r = node["rect"];
    const int title = node["deco_rect"]["height"].get<int>();
    return {r["x"].get<int>(), r["y"].get<int>() - title, r["width"].get<int>(), r["height"].get<int>() + title};
}

// Sends the command again until the rect has held for three readings 100 ms apart, as a single
// match could still be undone by a later resize. A refused command ends it at once; 20 tries
// without a hold give false.
bool PlaceFloating(const std::string& appId, const ViewRect& outer) {
    const std::string command = "[app_id=\"" + appId + "\"] floating enable, resize set " + std::to_string(outer.width) +
                                " " + std::to_string(outer.height) + ", move absolute position " +
                                std::to_string(outer.x) + " " + std::to_string(outer.y);
    const auto placed = [&](const nlohmann::json& node) {
        const ViewRect now = node.contains("deco_rect") ? OuterRect(node) : ViewRect{};
        return node.value("type", "") == "floating_con" && node.value("app_id", nlohmann::json()) == appId &&
               now.x == outer.x && now.y == outer.y && now.width == outer.width && now.height == outer.height;
    };
    for (int tries = 0; tries < 20; ++tries) {
        if (!SwayCommand(command)) return false;
        bool held = true;
        for (int reads = 0; reads < 3 && held; ++reads) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            held = AwaitNode(placed, std::chrono::milliseconds(0)).has_value();
        }
        if (held) return true;
    }
    return false;
}

// window_rect is relative to rect, so the corners add up: 100 and 2 give 102.
ViewRect InsideRect(const nlohmann::json& node) {
    const auto& r = node["rect"];
    const auto& w = node["window_rect"];
    return {r["x"].get<int>() + w["x"].get<int>(), r["y"].get<int>() + w["y"].get<int>(), w["width"].get<int>(),
            w["height"].get<int>()};
}

// setpriv switches to the test user and then becomes the program itself, so the ChildProgram's
// process is the program. The "--" keeps setpriv from reading the program's arguments as its own.
std::unique_ptr<ChildProgram> StartOnXwayland(const std::string& path, const std::vector<std::string>& arguments) {
    const std::string user = Variable("FENSTERLOT_TEST_USER");
    std::vector<std::string> argv{"--reuid=" + user, "--regid=" + user, "--clear-groups", "--", path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProgram>("/usr/bin/setpriv", argv,
                                          std::vector<std::string>{"DISPLAY=" + Variable("FENSTERLOT_TEST_XWAYLAND"),
                                                                   "HOME=/nonexistent"});
}

// Screenshots of different sizes count as differing in all of `a`'s pixels. A pixel inside several
// left-out rects is simply skipped.
int DifferingPixels(const Screenshot& a, const Screenshot& b, const std::vector<ViewRect>& leftOut) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            bool out = false;
            for (const ViewRect& r : leftOut) out = out || r.Contains(x, y);
            if (!out) ++count;
        }
    return count;
}

// Centred on the pointer: (100, 50) gives the corner (68, 18).
ViewRect CursorBox(int x, int y) { return {x - 32, y - 32, 64, 64}; }

bool MovePointer(int x, int y) {
    return SwayCommand("seat seat0 cursor set " + std::to_string(x) + " " + std::to_string(y));
}
// Press and release are separate so that MovePointer between them makes a drag.
bool PressButton() { return SwayCommand("seat seat0 cursor press button1"); }
bool ReleaseButton() { return SwayCommand("seat seat0 cursor release button1"); }

std::optional<Screenshot> TakeScreenshot() {
    const auto ppm = CommandOutput({"grim", "-t", "ppm", "-"});
    if (!ppm) return std::nullopt;
    // "P6\n<width> <height>\n255\n" and the pixels, three bytes each.
    int width = 0, height = 0, maximum = 0, consumed = 0;
    // %n isn't counted in sscanf's result, so 3 means all three numbers were read.
    if (std::sscanf(ppm->c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &consumed) != 3 || maximum != 255)
        return std::nullopt;
    // One whitespace byte follows the maximum. For "P6\n2 1\n255\n" consumed is 10, so the pixels
    // start at 11 and 17 bytes are needed.
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (ppm->size() < start + 3 * count) return std::nullopt;
    Screenshot shot{width, height, std::vector<std::uint32_t>(count)};
    const auto* bytes = reinterpret_cast<const unsigned char*>(ppm->data() + start);
    for (std::size_t i = 0; i < count; ++i)
        shot.pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
    return shot;
}

// Settled means two shots in a row, 50 ms apart, with equal pixels. A failed shot empties `last`
// and ends the loop.
std::optional<Screenshot> SettledScreenshot() {
    std::optional<Screenshot> last = TakeScreenshot();
    for (int tries = 0; last && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::optional<Screenshot> next = TakeScreenshot();
        if (next && next->pixels == last->pixels) return next;
        last = std::move(next);
    }
    return std::nullopt;
}

// Running sleep instead of a shell leaves no prompt to draw and nothing to change the title, by
// which AwaitView finds the window.
Foot::Foot(const std::string& title, const std::string& appId)
    : title_(title),
      program_(std::make_unique<ChildProgram>(
          "/usr/bin/foot",
          std::vector<std::string>{"--title", title, "--app-id", appId, "--", "sleep", "infinity"}, SwayEnvironment())) {}

// Qualified because the member's name hides the free function.
std::optional<nlohmann::json> Foot::AwaitView() const { return fensterlot::testing::AwaitView(title_); }

}  // namespace fensterlot::testing
