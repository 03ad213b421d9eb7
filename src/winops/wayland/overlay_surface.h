// One output's overlay surface: a layer-shell surface on the overlay layer over the whole output,
// showing the outline's part on that output and taking the pointer or letting it through.
#pragma once

#include <wayland-client.h>

#include <memory>
#include <vector>

#include "winops/records.h"
#include "winops/wayland/shm_buffer.h"
#include "winops/wayland/wayland_globals.h"

namespace winops::wayland {

// Anchored to all four edges with size 0 x 0, so that the compositor gives it the output's size;
// no exclusive zone (-1: it moves nothing aside), no keyboard. Nothing is shown before the first
// configure; after it every change is drawn and committed without waiting for the compositor.
//
// The pixels go through two buffers of the output's size taken in turn, and one the compositor
// holds (until wl_buffer.release) is never written into: while it holds both, which lasts until
// the program reads the release of the older one, the newest outline waits and is drawn as that
// release is handled. A buffer keeps what it was last drawn with, so a change only clears the
// old rectangles and stripes the new ones, and only those are damaged.
class OverlaySurface {
public:
    static constexpr std::size_t kBuffers = 2;

    OverlaySurface(const WaylandGlobals& globals, Output& output);
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;
    ~OverlaySurface();

    wl_surface* Surface() const { return surface_; }
    const Output& Place() const { return output_; }
    // Its events go to that queue from now on (null: the connection's default queue).
    void UseQueue(wl_event_queue* queue);

    // Whether pointer input lands on it, over the whole output, or passes through it everywhere.
    void TakeInput(bool take);
    // The outline: `rects` in screen coordinates, of which the part on this output shows.
    void Show(const std::vector<Rect>& rects);

    // The bytes of pixel memory it holds, for measurements.
    std::size_t BufferBytes() const;

private:
    struct Slot {
        std::unique_ptr<ShmBuffer> buffer;
        std::vector<Rect> drawn;  // what its pixels show
        Rect area;                // the screen rectangle they were drawn for; empty: never drawn into
    };

    static void Configured(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                           std::uint32_t height);
    static void Closed(void* data, zwlr_layer_surface_v1* layer);
    // The screen rectangle the output shows.
    Rect Area() const;
    void SetInputRegion();
    // Draws what is wanted into a free buffer and commits it; waits for a release if none is free.
    void Draw();
    Slot* FreeSlot();
    void Damage(const std::vector<Rect>& rects);

    const WaylandGlobals& globals_;
    const Output& output_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool closed_ = false;
    bool takesInput_ = false;
    std::vector<Slot> slots_;
    std::vector<Rect> wanted_;  // the outline's part on this output
    std::vector<Rect> shown_;   // what the last committed buffer shows
    bool drawPending_ = false;  // wanted_ is not yet committed
    Rect shownArea_;            // the screen rectangle the last committed buffer was drawn for
    bool committed_ = false;    // a buffer is attached
};

}  // namespace winops::wayland
