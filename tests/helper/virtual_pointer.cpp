// A pointer device for a headless sway: one wlr virtual pointer, made at start and kept until the
// compositor goes or the helper is told to end. With it there, the seat has a cursor that
// "swaymsg seat seat0 cursor ..." moves and clicks.
//
// usage: fensterlot-virtual-pointer READY-FILE   ($WAYLAND_DISPLAY names the compositor)
// The READY-FILE is made once the compositor has the device.
#include <poll.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "tools/end_signals.h"
#include "protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr)
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals.manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void Removed(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{Announced, Removed};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fensterlot-virtual-pointer READY-FILE\n", stderr);
        return 2;
    }
    const tools::EndSignals ending;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("fensterlot-virtual-pointer: no Wayland compositor\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fputs("fensterlot-virtual-pointer: the compositor has no virtual pointers\n", stderr);
        wl_display_disconnect(display);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    wl_display_roundtrip(display);
    std::ofstream(argv[1]) << "ready\n";

    // Nothing more is sent: the device stays until the compositor hangs up or a signal comes.
    pollfd fds[] = {{wl_display_get_fd(display), POLLIN, 0}, {ending.fd(), POLLIN, 0}};
    while (wl_display_flush(display) >= 0 && poll(fds, 2, -1) >= 0) {
        if (fds[1].revents != 0) break;
        if (fds[0].revents != 0 && wl_display_dispatch(display) < 0) break;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat) wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
