// The compositor's globals the overlay binds: surfaces, shared memory, the layer shell, the seat,
// and the outputs with their places in the layout.
#include "winops/wayland/wayland_globals.h"

#include <algorithm>
#include <cstring>

namespace winops::wayland {
namespace {

// Binds the compositor's globals as the registry announces them and keeps the outputs and the
// seat's pointer state current. The constructor's two round trips fill the members before an owner
// can install callbacks with Listen; later changes arrive through the same static handlers during
// dispatch and are passed on. An output's place comes separately: FollowPlace asks xdg-output for
// it and Placed stores the answer, so an output is first announced at 0, 0. The display must
// outlive the object, whose destructor still sends requests over it.
template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
    // Binding above the offered version is a protocol error: with 3 wanted, an offer of 4 binds 3
    // and an offer of 2 binds 2.
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

bool Is(const char* interface, const wl_interface& known) { return std::strcmp(interface, known.name) == 0; }

void Release(Output& output) {
    if (output.xdgOutput) zxdg_output_v1_destroy(output.xdgOutput);
    // The release request exists from version 3 on; an output bound at 2 has only the client-side
    // destroy, which tells the compositor nothing.
    if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
}

}  // namespace

WaylandGlobals::WaylandGlobals(wl_display* display) {
    static const wl_registry_listener registryListener{.global = &Announced, .global_remove = &Withdrawn};
    registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(registry_, &registryListener, this);
    wl_display_roundtrip(display);
    // The handlers send their binds during the first trip; this one waits for what the new objects
    // report at once, the seat's capabilities and the outputs' places.
    wl_display_roundtrip(display);
}

WaylandGlobals::~WaylandGlobals() {
    for (const auto& output : outputs_) Release(*output);
    if (seat_) {
        if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat_);
        else
            wl_seat_destroy(seat_);
    }
    if (xdgOutputManager_) zxdg_output_manager_v1_destroy(xdgOutputManager_);
    if (layerShell_) {
        if (zwlr_layer_shell_v1_get_version(layerShell_) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(layerShell_);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    wl_registry_destroy(registry_);
}

void WaylandGlobals::Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                               std::uint32_t version) {
    auto& self = *static_cast<WaylandGlobals*>(data);
    if (Is(interface, wl_compositor_interface) && !self.compositor_) {
        self.compositor_ = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (Is(interface, wl_shm_interface) && !self.shm_) {
        self.shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (Is(interface, zwlr_layer_shell_v1_interface) && !self.layerShell_) {
        self.layerShell_ = Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 3);
    } else if (Is(interface, zxdg_output_manager_v1_interface) && !self.xdgOutputManager_) {
        self.xdgOutputManager_ =
            Bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3);
        // Globals come in any order: outputs announced before the manager are caught up here,
        // later ones at their own announcement.
        for (const auto& output : self.outputs_) self.FollowPlace(*output);
    } else if (Is(interface, wl_seat_interface) && !self.seat_) {
        // The first seat: the one a desktop has (sway's seat0).
        static const wl_seat_listener seatListener{.capabilities = &SeatCapabilities,
                                                   .name = [](void*, wl_seat*, const char*) {}};
        self.seat_ = Bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
        self.seatName_ = name;
        wl_seat_add_listener(self.seat_, &seatListener, &self);
    } else if (Is(interface, wl_output_interface)) {
        auto output = std::make_unique<Output>();
        output->name = name;
        output->output = Bind<wl_output>(registry, name, wl_output_interface, version, 3);
        self.FollowPlace(*output);
        // Held by pointer, so an Output keeps its address while the vector grows; the overlay
        // matches its surfaces to outputs by that address.
        self.outputs_.push_back(std::move(output));
        if (self.listener_.outputAdded) self.listener_.outputAdded(*self.outputs_.back());
    }
}

void WaylandGlobals::Withdrawn(void* data, wl_registry*, std::uint32_t name) {
    auto& self = *static_cast<WaylandGlobals*>(data);
    if (self.seat_ && name == self.seatName_) {
        self.pointerPresent_ = false;
        // Told while the seat still exists, so that the listener can first drop what it made from
        // it.
        if (self.listener_.pointerPresent) self.listener_.pointerPresent(false);
        wl_seat_destroy(self.seat_);
        // Cleared so that a seat announced later can be bound in its place.
        self.seat_ = nullptr;
        return;
    }
    const auto gone = std::find_if(self.outputs_.begin(), self.outputs_.end(),
                                   [name](const auto& output) { return output->name == name; });
    if (gone == self.outputs_.end()) return;
    if (self.listener_.outputRemoved) self.listener_.outputRemoved(**gone);
    Release(**gone);
    self.outputs_.erase(gone);
}

void WaylandGlobals::SeatCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    auto& self = *static_cast<WaylandGlobals*>(data);
    const bool present = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    // The event also comes for other devices: going from pointer and keyboard (3) to pointer alone
    // (1) leaves the answer true, and the listener hears nothing.
    if (present == self.pointerPresent_) return;
    self.pointerPresent_ = present;
    if (self.listener_.pointerPresent) self.listener_.pointerPresent(present);
}

void WaylandGlobals::FollowPlace(Output& output) {
    // Does nothing until the manager is bound or once the output has its xdg-output, so Announced
    // can call it from both branches.
    if (!xdgOutputManager_ || output.xdgOutput) return;
    // libwayland aborts on an event whose handler is null, so the events not needed here get empty
    // ones.
    static const zxdg_output_v1_listener listener{
        .logical_position = &Placed,
        .logical_size = [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) {},
        .done = [](void*, zxdg_output_v1*) {},
        .name = [](void*, zxdg_output_v1*, const char*) {},
        .description = [](void*, zxdg_output_v1*, const char*) {},
    };
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager_, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &listener, this);
}

void WaylandGlobals::Placed(void* data, zxdg_output_v1* place, std::int32_t x, std::int32_t y) {
    auto& self = *static_cast<WaylandGlobals*>(data);
    for (const auto& output : self.outputs_) {
        // Outputs start at 0, 0, so one placed there reports no move, while one placed at 1920, 0
        // does; a repeated position is silent.
        if (output->xdgOutput != place || (output->x == x && output->y == y)) continue;
        output->x = x;
        output->y = y;
        if (self.listener_.outputMoved) self.listener_.outputMoved(*output);
    }
}

}  // namespace winops::wayland
