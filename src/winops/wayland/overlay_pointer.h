// The seat's pointer as the overlay receives it: moves and releases over its surfaces, in screen
// coordinates, passed on while a capture holds.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>

#include "winops/sway/sway_overlay.h"
#include "winops/wayland/pointer_cursor.h"
#include "winops/wayland/wayland_globals.h"

namespace winops::wayland {

class OverlayPointer {
public:
    // `placeOf` gives the output an overlay surface lies on, null for a surface not the overlay's.
    using PlaceOf = std::function<const Output*(wl_surface*)>;

    OverlayPointer(const WaylandGlobals& globals, PlaceOf placeOf);
    OverlayPointer(const OverlayPointer&) = delete;
    OverlayPointer& operator=(const OverlayPointer&) = delete;
    ~OverlayPointer();

    // Where moves and releases go from now on; null: nowhere. Presses go nowhere in any case.
    void PassTo(sway::OverlayInput* input) { input_ = input; }
    // The surface is about to go: the pointer is over it no longer.
    void Forget(wl_surface* surface) {
        if (over_ == surface) over_ = nullptr;
    }

private:
    static void Entered(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                        wl_fixed_t y);
    static void Left(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
    static void Moved(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
    static void Button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t button, std::uint32_t state);
    // The surface-local position on the surface the pointer is over, taken to the screen.
    void MoveTo(wl_fixed_t x, wl_fixed_t y);

    PlaceOf placeOf_;
    wl_pointer* pointer_ = nullptr;
    PointerCursor cursor_;
    sway::OverlayInput* input_ = nullptr;
    wl_surface* over_ = nullptr;  // the surface the pointer is over, while it is over one of ours
    int x_ = 0;
    int y_ = 0;
};

}  // namespace winops::wayland
