// Test-side support: windows of a helper process, waiting for managers, and screen pixels read back.
#include "helper/x_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "helper/pipe.h"
#include "helper/waiting.h"

extern char** environ;

namespace fensterlot::testing {
namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A connection of the tests' own to $DISPLAY, closed when it goes.
class Display {
public:
    Display() : c_(xcb_connect(nullptr, nullptr)) {}
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display() { xcb_disconnect(c_); }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }
    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
    xcb_atom_t Atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

private:
    xcb_connection_t* c_;
};

bool Asked(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool WaitUntil(double seconds, const std::function<bool()>& condition) {
    return WaitFor(condition, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
}

}  // namespace

TestWindows::TestWindows(const std::vector<std::string>& arguments) : TestWindows(FENSTERLOT_WINDOW_MAKER, arguments) {}

TestWindows::TestWindows(const std::string& program, const std::vector<std::string>& arguments) {
    Pipe in, out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], STDOUT_FILENO);
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
    stdinFd_ = in.Take(1);
    stdoutFd_ = out.Take(0);

    std::string pending;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const std::optional<std::string> line = ReadLine(stdoutFd_, pending, left);
        if (!line) {
            Reap();
            throw std::runtime_error("fensterlot-window-maker did not get ready within 30 s");
        }
        if (*line == "ready") return;
        lines_.push_back(*line);
        std::istringstream fields(*line);
        std::string name;
        unsigned long id = 0;
        if (fields >> name >> id && name != "wide") windows_[name] = static_cast<xcb_window_t>(id);
    }
}

TestWindows::~TestWindows() { Reap(); }

xcb_window_t TestWindows::Id(const std::string& name) const { return windows_.at(name); }

void TestWindows::Reap() {
    if (stdinFd_ >= 0) close(std::exchange(stdinFd_, -1));
    if (stdoutFd_ >= 0) close(std::exchange(stdoutFd_, -1));
    if (pid_ <= 0) return;
    // End of stdin ends it; a helper that hangs is killed after a while.
    int status = 0;
    const bool ended = WaitUntil(5, [&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

void TestWindows::Stop() {
    Reap();
    Display display;
    if (!display.ok()) return;
    for (const auto& [name, id] : windows_)
        WaitUntil(10, [&, id = id] { return !WindowExists(display.get(), id); });
}

bool WindowExists(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    std::free(error);
    return reply != nullptr;
}

bool WaitForWindowManager(double seconds) {
    if (!Asked("FENSTERLOT_TEST_WM")) return true;
    Display display;
    if (!display.ok()) return false;
    const xcb_atom_t check = display.Atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t selection = display.Atom("WM_S0");
    return WaitUntil(seconds, [&] {
        Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            display.get(), xcb_get_selection_owner(display.get(), selection), nullptr));
        if (!owner || owner->owner == XCB_NONE) return false;
        Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
            display.get(), xcb_get_property(display.get(), 0, display.root(), check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!property || xcb_get_property_value_length(property.get()) != 4) return false;
        const xcb_window_t named = *static_cast<const xcb_window_t*>(xcb_get_property_value(property.get()));
        return WindowExists(display.get(), named);
    });
}

bool WaitForCompositor(double seconds) {
    if (!Asked("FENSTERLOT_TEST_COMPOSITOR")) return true;
    Display display;
    if (!display.ok()) return false;
    const xcb_atom_t selection = display.Atom("_NET_WM_CM_S0");
    return WaitUntil(seconds, [&] {
        Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            display.get(), xcb_get_selection_owner(display.get(), selection), nullptr));
        return owner && owner->owner != XCB_NONE;
    });
}

ScreenPixels ScreenPixels::Grab(xcb_connection_t* c, int x, int y, int width, int height) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    ScreenPixels grab;
    grab.x_ = std::clamp(x, 0, int{screen->width_in_pixels});
    grab.y_ = std::clamp(y, 0, int{screen->height_in_pixels});
    grab.width_ = std::clamp(x + width, 0, int{screen->width_in_pixels}) - grab.x_;
    grab.height_ = std::clamp(y + height, 0, int{screen->height_in_pixels}) - grab.y_;
    if (grab.width_ <= 0 || grab.height_ <= 0) {
        grab.width_ = grab.height_ = 0;
        return grab;
    }
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<std::int16_t>(grab.x_),
                      static_cast<std::int16_t>(grab.y_), static_cast<std::uint16_t>(grab.width_),
                      static_cast<std::uint16_t>(grab.height_), ~0u),
        nullptr));
    if (!image) throw std::runtime_error("get_image of the root failed");
    const std::uint8_t* data = xcb_get_image_data(image.get());
    const std::size_t length = static_cast<std::size_t>(xcb_get_image_data_length(image.get()));
    const std::size_t count = static_cast<std::size_t>(grab.width_) * static_cast<std::size_t>(grab.height_);
    // Every row is padded alike, so the bytes per pixel follow from the length.
    const std::size_t rowBytes = length / static_cast<std::size_t>(grab.height_);
    const std::size_t pixelBytes = std::max<std::size_t>(1, std::min<std::size_t>(4, rowBytes / static_cast<std::size_t>(grab.width_)));
    grab.pixels_.resize(count);
    for (int row = 0; row < grab.height_; ++row) {
        for (int column = 0; column < grab.width_; ++column) {
            std::uint32_t value = 0;
            std::memcpy(&value, data + static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(column) * pixelBytes,
                        pixelBytes);
            // The padding byte of a 24-bit pixel held in 32 bits carries nothing.
            if (image->depth == 24) value &= 0xFFFFFF;
            grab.pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(grab.width_) + static_cast<std::size_t>(column)] = value;
        }
    }
    return grab;
}

ScreenPixels ScreenPixels::GrabScreen(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return Grab(c, 0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

std::uint32_t ScreenPixels::At(int sx, int sy) const {
    if (!Contains(sx, sy)) throw std::out_of_range("pixel outside the grabbed rectangle");
    return pixels_[static_cast<std::size_t>(sy - y_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(sx - x_)];
}

std::vector<ScreenPixels::Point> ScreenPixels::DifferencesFrom(const ScreenPixels& other) const {
    if (other.x_ != x_ || other.y_ != y_ || other.width_ != width_ || other.height_ != height_)
        throw std::invalid_argument("grabs of different rectangles");
    std::vector<Point> points;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        if (pixels_[i] != other.pixels_[i])
            points.push_back({x_ + static_cast<int>(i % static_cast<std::size_t>(width_)),
                              y_ + static_cast<int>(i / static_cast<std::size_t>(width_))});
    }
    return points;
}

}  // namespace fensterlot::testing
