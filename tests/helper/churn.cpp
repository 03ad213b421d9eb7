// fensterlot-churn: windows that come and go over another client's window at a steady rate, until time is up or SIGTERM arrives.
//
// usage: fensterlot-churn WINDOW SECONDS,OPERATIONS_PER_SECOND[,SEED]
//
// Makes, maps, unmaps, restacks, moves and destroys windows over WINDOW's inside: children of
// WINDOW, and override-redirect children of the root over the same rectangle of the screen; the
// same ones in the same order for the same seed. Ends after SECONDS, or at SIGTERM or SIGINT,
// says on stderr how many operations it did, and exits 0; its windows go with its connection.
#include <xcb/xcb.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/end_signals.h"
#include "helper/window_churn.h"

namespace {

[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "fensterlot-churn: %s\nusage: fensterlot-churn WINDOW SECONDS,OPERATIONS_PER_SECOND[,SEED]\n",
                 why.c_str());
    std::exit(2);
}

long ParseNumber(std::string_view text, const char* what) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        Usage(std::string("bad ") + what + ": " + std::string(text));
    return value;
}

fensterlot::testing::ChurnPlan ParsePlan(std::string_view text) {
    fensterlot::testing::ChurnPlan plan;
    const auto first = text.find(',');
    if (first == std::string_view::npos) Usage("the plan needs SECONDS,OPERATIONS_PER_SECOND");
    plan.seconds = static_cast<double>(ParseNumber(text.substr(0, first), "time"));
    std::string_view rest = text.substr(first + 1);
    const auto second = rest.find(',');
    plan.operationsPerSecond = static_cast<int>(ParseNumber(rest.substr(0, second), "rate"));
    if (second != std::string_view::npos)
        plan.seed = static_cast<std::uint32_t>(ParseNumber(rest.substr(second + 1), "seed"));
    return plan;
}

// The churn's connection, closed when it goes.
class Connection {
public:
    Connection() : c_(xcb_connect(nullptr, nullptr)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { xcb_disconnect(c_); }
    xcb_connection_t* get() const { return c_; }

private:
    xcb_connection_t* c_;
};

// WINDOW's inside in root coordinates; nothing if there is no such window.
bool InsideOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, fensterlot::testing::ChurnRegion& region) {
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto* origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    const bool found = geometry != nullptr && origin != nullptr;
    if (found) region = {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
    std::free(origin);
    std::free(geometry);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Usage("two arguments expected");
    const auto parent = static_cast<xcb_window_t>(ParseNumber(argv[1], "window"));
    const fensterlot::testing::ChurnPlan plan = ParsePlan(argv[2]);
    const tools::EndSignals signals;
    const Connection connection;
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "fensterlot-churn: cannot open the X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    fensterlot::testing::ChurnRegion region;
    if (!InsideOf(c, screen->root, parent, region)) {
        std::fprintf(stderr, "fensterlot-churn: no window %s\n", argv[1]);
        return 1;
    }
    const long done = fensterlot::testing::Churn(c, screen, parent, region, plan, [&] { return signals.Arrived(); });
    std::fprintf(stderr, "fensterlot-churn: %ld operations\n", done);
    return xcb_connection_has_error(c) ? 1 : 0;
}
