// The compositor's globals the overlay binds: surfaces, shared memory, the layer shell, the seat,
// and the outputs with their places in the layout.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#include "protocols/xdg-output-unstable-v1-client-protocol.h"

namespace winops::wayland {

// One output and where it lies in the layout (the screen coordinates sway's tree uses).
// wl_output's geometry says nothing of it (wlroots sends 0, 0 there for every output): the place
// comes from xdg-output's logical position, and stays 0, 0 on a compositor without xdg-output,
// which is right only for a single output.
struct Output {
    std::uint32_t name = 0;  // the registry's name of the global
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    int x = 0;
    int y = 0;
};

// Binds what the registry offers, and follows outputs and the seat's pointer as they come and go.
// The listeners run from the connection's dispatch.
class WaylandGlobals {
public:
    struct Listener {
        std::function<void(Output&)> outputAdded;
        std::function<void(Output&)> outputRemoved;  // before the output's objects go
        std::function<void(Output&)> outputMoved;    // its place in the layout has changed
        std::function<void(bool)> pointerPresent;    // the seat has a pointer, or has no longer
    };

    // Binds the globals the registry announces in one round trip, and asks the outputs' places and
    // the seat's devices in a second one. Whether the overlay can work at all is Complete().
    explicit WaylandGlobals(wl_display* display);
    WaylandGlobals(const WaylandGlobals&) = delete;
    WaylandGlobals& operator=(const WaylandGlobals&) = delete;
    ~WaylandGlobals();

    // A compositor, shared memory and the layer shell are there.
    bool Complete() const { return compositor_ && shm_ && layerShell_; }

    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    wl_seat* Seat() const { return seat_; }
    const std::vector<std::unique_ptr<Output>>& Outputs() const { return outputs_; }
    // Whether the seat has a pointer now.
    bool PointerPresent() const { return pointerPresent_; }

    // Told of every change from now on.
    void Listen(Listener listener) { listener_ = std::move(listener); }

private:
    static void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                          std::uint32_t version);
    static void Withdrawn(void* data, wl_registry* registry, std::uint32_t name);
    static void SeatCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void Placed(void* data, zxdg_output_v1* place, std::int32_t x, std::int32_t y);
    void FollowPlace(Output& output);

    Listener listener_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zxdg_output_manager_v1* xdgOutputManager_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    bool pointerPresent_ = false;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace winops::wayland
