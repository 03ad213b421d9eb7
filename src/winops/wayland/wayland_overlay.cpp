// The sway backend's overlay on a Wayland connection of its own: a layer-shell surface over every
// output that takes the pointer while a capture holds and shows the outline.
#include "winops/wayland/wayland_overlay.h"

#include <poll.h>

#include <algorithm>

namespace winops::wayland {

std::unique_ptr<WaylandOverlay> ConnectOverlay() {
    WaylandOverlay::Display display(wl_display_connect(nullptr));
    if (!display) return nullptr;
    std::unique_ptr<WaylandOverlay> overlay(new WaylandOverlay(std::move(display)));
    if (!overlay->globals_->Complete() || wl_display_get_error(overlay->display_.get()) != 0) return nullptr;
    return overlay;
}

WaylandOverlay::WaylandOverlay(Display display)
    : display_(std::move(display)), globals_(std::make_unique<WaylandGlobals>(display_.get())) {
    if (!globals_->Complete()) return;
    const auto placeOf = [this](wl_surface* surface) { return PlaceOf(surface); };
    if (globals_->PointerPresent()) pointer_ = std::make_unique<OverlayPointer>(*globals_, placeOf);
    globals_->Listen({
        .outputAdded = [this](Output& output) {
            if (Shown()) MakeSurfaces({&output});
        },
        .outputRemoved = [this](Output& output) { RemoveSurface(output); },
        .outputMoved = [this](Output& output) {
            // The stripes and the outline's part follow the output's new place.
            for (const auto& surface : surfaces_)
                if (&surface->Place() == &output) surface->Show(ring_);
        },
        .pointerPresent = [this, placeOf](bool present) {
            pointer_.reset();
            if (!present) return;
            pointer_ = std::make_unique<OverlayPointer>(*globals_, placeOf);
            pointer_->PassTo(input_);
        },
    });
}

WaylandOverlay::~WaylandOverlay() {
    // Surfaces, then the pointer, then the globals they were made from; the connection last.
    RemoveSurfaces();
    pointer_.reset();
    globals_.reset();
    Flush();
}

bool WaylandOverlay::BeginCapture(sway::OverlayInput& input) {
    // A seat without a pointer just now passes its moves on once it has one again.
    if (!globals_->Seat()) return false;
    input_ = &input;
    if (pointer_) pointer_->PassTo(input_);
    for (const auto& surface : surfaces_) surface->TakeInput(true);
    Arrange();
    Flush();
    // Without an output there is nothing the pointer could be over.
    if (surfaces_.empty()) {
        EndCapture();
        return false;
    }
    return true;
}

void WaylandOverlay::EndCapture() {
    input_ = nullptr;
    if (pointer_) pointer_->PassTo(nullptr);
    for (const auto& surface : surfaces_) surface->TakeInput(false);
    Arrange();
    Flush();
}

void WaylandOverlay::ShowRing(const std::vector<Rect>& rects) {
    ring_ = rects;
    Arrange();
    for (const auto& surface : surfaces_) surface->Show(ring_);
    Flush();
}

int WaylandOverlay::FileDescriptor() const { return wl_display_get_fd(display_.get()); }

bool WaylandOverlay::Dispatch() {
    wl_display* display = display_.get();
    // What has been read already is handled before reading more.
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) return false;
    Flush();
    pollfd readable{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&readable, 1, 0) > 0) {
        if (wl_display_read_events(display) < 0) return false;
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return false;
    Flush();
    return wl_display_get_error(display) == 0;
}

std::size_t WaylandOverlay::BufferBytes() const {
    std::size_t bytes = 0;
    for (const auto& surface : surfaces_) bytes += surface->BufferBytes();
    return bytes;
}

void WaylandOverlay::Arrange() {
    if (!Shown()) {
        RemoveSurfaces();
        return;
    }
    std::vector<Output*> missing;
    for (const auto& output : globals_->Outputs())
        if (std::none_of(surfaces_.begin(), surfaces_.end(),
                         [&](const auto& surface) { return &surface->Place() == output.get(); }))
            missing.push_back(output.get());
    if (!missing.empty()) MakeSurfaces(missing);
}

void WaylandOverlay::MakeSurfaces(const std::vector<Output*>& outputs) {
    wl_display* display = display_.get();
    // Their configure, their first buffer and its showing, on a queue of their own: the round
    // trips handle nothing else, so that no pointer event reaches the input from in here.
    wl_event_queue* queue = wl_display_create_queue(display);
    std::vector<OverlaySurface*> made;
    for (Output* output : outputs) {
        surfaces_.push_back(std::make_unique<OverlaySurface>(*globals_, *output));
        made.push_back(surfaces_.back().get());
        made.back()->UseQueue(queue);
        made.back()->TakeInput(input_ != nullptr);
        made.back()->Show(ring_);
    }
    // The first gives the configures, which draw and commit; the second returns once those commits
    // are handled and the surfaces shown.
    for (int trip = 0; trip < 2; ++trip)
        if (wl_display_roundtrip_queue(display, queue) < 0) break;
    for (OverlaySurface* surface : made) surface->UseQueue(nullptr);
    // Whatever of theirs came after the second trip is handled before the queue goes.
    wl_display_dispatch_queue_pending(display, queue);
    wl_event_queue_destroy(queue);
}

void WaylandOverlay::RemoveSurface(const Output& output) {
    const auto it = std::find_if(surfaces_.begin(), surfaces_.end(),
                                 [&](const auto& surface) { return &surface->Place() == &output; });
    if (it == surfaces_.end()) return;
    if (pointer_) pointer_->Forget((*it)->Surface());
    surfaces_.erase(it);
}

void WaylandOverlay::RemoveSurfaces() {
    for (const auto& surface : surfaces_)
        if (pointer_) pointer_->Forget(surface->Surface());
    surfaces_.clear();
}

const Output* WaylandOverlay::PlaceOf(wl_surface* surface) const {
    for (const auto& s : surfaces_)
        if (s->Surface() == surface) return &s->Place();
    return nullptr;
}

void WaylandOverlay::Flush() const {
    // A full socket (EAGAIN) keeps the rest for the next flush; any other failure shows in the
    // connection's error, which Dispatch reports.
    wl_display_flush(display_.get());
}

}  // namespace winops::wayland
