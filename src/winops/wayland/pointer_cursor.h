// The pointer's picture over the overlay while it captures: a crosshair from the cursor theme.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdint>

namespace winops::wayland {

// The theme named by XCURSOR_THEME and XCURSOR_SIZE (the desktop's; wayland-cursor's own built-in
// pictures where it has none), its "crosshair", else its "left_ptr", on a surface of its own.
class PointerCursor {
public:
    PointerCursor(wl_compositor* compositor, wl_shm* shm);
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;
    ~PointerCursor();

    // Shows it as the pointer's picture, for the enter event of that serial. Where no picture
    // could be loaded it leaves the pointer as it is: sway keeps showing the picture it had, so
    // the user is never left without one.
    void ShowOn(wl_pointer* pointer, std::uint32_t serial) const;

private:
    wl_cursor_theme* theme_ = nullptr;
    wl_cursor_image* image_ = nullptr;
    wl_surface* surface_ = nullptr;
};

}  // namespace winops::wayland
