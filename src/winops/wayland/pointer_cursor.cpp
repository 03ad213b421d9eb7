// The pointer's picture over the overlay while it captures: a crosshair from the cursor theme.
#include "winops/wayland/pointer_cursor.h"

#include <cstdlib>
#include <initializer_list>

namespace winops::wayland {
namespace {

int ThemeSize() {
    // atoi reads leading digits and gives 0 where there are none, so "32px" means 32, while an
    // unset, non-numeric, negative or over-256 size falls back to 24.
    const char* size = std::getenv("XCURSOR_SIZE");
    const int value = size ? std::atoi(size) : 0;
    return value > 0 && value <= 256 ? value : 24;
}

}  // namespace

PointerCursor::PointerCursor(wl_compositor* compositor, wl_shm* shm) {
    theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), ThemeSize(), shm);
    if (!theme_) return;
    wl_cursor* cursor = nullptr;
    // In order of preference: once "crosshair" is found, "left_ptr" is not looked up.
    for (const char* name : {"crosshair", "left_ptr"})
        if (!cursor) cursor = wl_cursor_theme_get_cursor(theme_, name);
    if (!cursor || cursor->image_count == 0) return;
    // Only the first image is used, so an animated cursor stands still.
    image_ = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image_);
    if (!buffer) {
        image_ = nullptr;
        return;
    }
    // Made only once image and buffer are both there: ShowOn tests surface_ alone before it reads
    // image_.
    surface_ = wl_compositor_create_surface(compositor);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, static_cast<std::int32_t>(image_->width), static_cast<std::int32_t>(image_->height));
    wl_surface_commit(surface_);
}

PointerCursor::~PointerCursor() {
    // The surface goes before the theme, whose buffer is attached to it.
    if (surface_) wl_surface_destroy(surface_);
    // The theme owns the pictures' buffers.
    if (theme_) wl_cursor_theme_destroy(theme_);
}

void PointerCursor::ShowOn(wl_pointer* pointer, std::uint32_t serial) const {
    if (!surface_) return;
    wl_pointer_set_cursor(pointer, serial, surface_, static_cast<std::int32_t>(image_->hotspot_x),
                          static_cast<std::int32_t>(image_->hotspot_y));
}

}  // namespace winops::wayland
