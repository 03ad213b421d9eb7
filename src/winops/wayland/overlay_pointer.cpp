// The seat's pointer as the overlay receives it: moves and releases over its surfaces, in screen
// coordinates, passed on while a capture holds.
#include "winops/wayland/overlay_pointer.h"

#include <cmath>
#include <utility>

namespace winops::wayland {

OverlayPointer::OverlayPointer(const WaylandGlobals& globals, PlaceOf placeOf)
    : placeOf_(std::move(placeOf)), cursor_(globals.Compositor(), globals.Shm()) {
    static const wl_pointer_listener listener{
        .enter = &Entered,
        .leave = &Left,
        .motion = &Moved,
        .button = &Button,
        .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
        .frame = [](void*, wl_pointer*) {},
        .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
        .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
        .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
        .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
    };
    pointer_ = wl_seat_get_pointer(globals.Seat());
    wl_pointer_add_listener(pointer_, &listener, this);
}

OverlayPointer::~OverlayPointer() {
    if (wl_pointer_get_version(pointer_) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer_);
    else
        wl_pointer_destroy(pointer_);
}

void OverlayPointer::Entered(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                             wl_fixed_t x, wl_fixed_t y) {
    auto& self = *static_cast<OverlayPointer*>(data);
    self.over_ = self.placeOf_(surface) ? surface : nullptr;
    if (!self.over_) return;
    // Coming onto the overlay counts as a move; the picture is ours while the capture holds.
    if (self.input_) self.cursor_.ShowOn(pointer, serial);
    self.MoveTo(x, y);
}

void OverlayPointer::Left(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    static_cast<OverlayPointer*>(data)->over_ = nullptr;
}

void OverlayPointer::Moved(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    static_cast<OverlayPointer*>(data)->MoveTo(x, y);
}

void OverlayPointer::Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t state) {
    auto& self = *static_cast<OverlayPointer*>(data);
    // A press only reaches the overlay, and ends there; a release of any button is the capture's.
    if (self.over_ && self.input_ && state == WL_POINTER_BUTTON_STATE_RELEASED)
        self.input_->PointerReleased(self.x_, self.y_);
}

void OverlayPointer::MoveTo(wl_fixed_t x, wl_fixed_t y) {
    if (!over_) return;
    const Output* output = placeOf_(over_);
    if (!output) return;
    // Surface-local logical pixels: the pixel the pointer is in, taken to the layout.
    x_ = output->x + static_cast<int>(std::floor(wl_fixed_to_double(x)));
    y_ = output->y + static_cast<int>(std::floor(wl_fixed_to_double(y)));
    if (input_) input_->PointerMoved(x_, y_);
}

}  // namespace winops::wayland
