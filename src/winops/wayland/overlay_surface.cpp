// One output's overlay surface: a layer-shell surface on the overlay layer over the whole output,
// showing the outline's part on that output and taking the pointer or letting it through.
#include "winops/wayland/overlay_surface.h"

#include <algorithm>

#include "winops/wayland/ring_pixels.h"

namespace winops::wayland {
namespace {

// The name the compositor knows the overlay's surfaces by.
constexpr const char* kLayerName = "fensterlot";

Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

OverlaySurface::OverlaySurface(const WaylandGlobals& globals, Output& output) : globals_(globals), output_(output) {
    static const zwlr_layer_surface_v1_listener listener{.configure = &Configured, .closed = &Closed};
    surface_ = wl_compositor_create_surface(globals.Compositor());
    layer_ = zwlr_layer_shell_v1_get_layer_surface(globals.LayerShell(), surface_, output.output,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kLayerName);
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    SetInputRegion();
    // The first commit, without a buffer, asks for the configure.
    wl_surface_commit(surface_);
}

OverlaySurface::~OverlaySurface() {
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
}

void OverlaySurface::UseQueue(wl_event_queue* queue) {
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_), queue);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(layer_), queue);
}

void OverlaySurface::TakeInput(bool take) {
    if (take == takesInput_) return;
    takesInput_ = take;
    SetInputRegion();
    // Without a buffer yet, the region comes with the first one.
    if (committed_ && !closed_) wl_surface_commit(surface_);
}

void OverlaySurface::Show(const std::vector<Rect>& rects) {
    std::vector<Rect> part;
    for (const Rect& r : rects) {
        // Before the first configure the output's size is not known: everything is kept until then.
        const Rect cut = width_ > 0 ? Intersection(r, Area()) : r;
        if (!Empty(cut)) part.push_back(cut);
    }
    // The same pixels on an output that has moved are other pixels of the output's own.
    const bool moved = shownArea_ != Area();
    if (part == wanted_ && !drawPending_ && !moved) return;
    wanted_ = std::move(part);
    drawPending_ = wanted_ != shown_ || !committed_ || moved;
    Draw();
}

std::size_t OverlaySurface::BufferBytes() const {
    std::size_t bytes = 0;
    for (const Slot& slot : slots_) bytes += slot.buffer->Bytes();
    return bytes;
}

void OverlaySurface::Configured(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                                std::uint32_t height) {
    auto& self = *static_cast<OverlaySurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    if (w == self.width_ && h == self.height_ && self.committed_) {
        // Acknowledged; the buffer stays as it is, but a commit tells the compositor so.
        wl_surface_commit(self.surface_);
        return;
    }
    self.width_ = w;
    self.height_ = h;
    // Buffers of the old size go; the compositor keeps what it holds of them until it lets go.
    self.slots_.clear();
    // What was kept before the size was known is cut to the output now.
    const Rect area = self.Area();
    std::vector<Rect> part;
    for (const Rect& r : self.wanted_)
        if (const Rect cut = Intersection(r, area); !Empty(cut)) part.push_back(cut);
    self.wanted_ = std::move(part);
    self.drawPending_ = true;
    self.Draw();
}

void OverlaySurface::Closed(void* data, zwlr_layer_surface_v1*) {
    // The compositor has taken the surface away (its output went): nothing more is drawn on it.
    static_cast<OverlaySurface*>(data)->closed_ = true;
}

Rect OverlaySurface::Area() const { return {output_.x, output_.y, output_.x + width_, output_.y + height_}; }

void OverlaySurface::SetInputRegion() {
    if (takesInput_) {
        // No region at all: the whole surface.
        wl_surface_set_input_region(surface_, nullptr);
        return;
    }
    wl_region* none = wl_compositor_create_region(globals_.Compositor());
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
}

void OverlaySurface::Draw() {
    if (!drawPending_ || closed_ || width_ <= 0 || height_ <= 0) return;
    Slot* slot = FreeSlot();
    // Every buffer is the compositor's: the next release draws.
    if (!slot) return;
    const Rect area = Area();
    const PixelArea target{slot->buffer->Pixels(), area};
    if (slot->area == area) {
        ClearRects(target, slot->drawn);
        StripeRects(target, wanted_);
    } else {
        FillRing(target, wanted_);
    }
    slot->drawn = wanted_;
    slot->area = area;
    // A buffer of another size or place than the last one is new all over.
    if (shownArea_ != area) {
        Damage({area});
    } else {
        Damage(shown_);
        Damage(wanted_);
    }
    slot->buffer->AttachTo(surface_);
    wl_surface_commit(surface_);
    shown_ = wanted_;
    shownArea_ = area;
    drawPending_ = false;
    committed_ = true;
}

OverlaySurface::Slot* OverlaySurface::FreeSlot() {
    for (Slot& slot : slots_)
        if (!slot.buffer->Busy()) return &slot;
    if (slots_.size() >= kBuffers) return nullptr;
    std::unique_ptr<ShmBuffer> buffer = ShmBuffer::Make(globals_.Shm(), width_, height_);
    if (!buffer) return nullptr;
    buffer->OnRelease([this] { Draw(); });
    slots_.push_back({std::move(buffer), {}, {}});
    return &slots_.back();
}

void OverlaySurface::Damage(const std::vector<Rect>& rects) {
    const bool inBufferPixels = wl_surface_get_version(surface_) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const Rect& r : rects) {
        const Rect cut = Intersection(r, Area());
        if (Empty(cut)) continue;
        // One buffer pixel to a surface pixel (scale 1), so both kinds of damage take the same numbers.
        const std::int32_t x = cut.left - output_.x, y = cut.top - output_.y;
        const std::int32_t w = cut.right - cut.left, h = cut.bottom - cut.top;
        if (inBufferPixels)
            wl_surface_damage_buffer(surface_, x, y, w, h);
        else
            wl_surface_damage(surface_, x, y, w, h);
    }
}

}  // namespace winops::wayland
