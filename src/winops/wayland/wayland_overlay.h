// The sway backend's overlay on a Wayland connection of its own: a layer-shell surface over every
// output that takes the pointer while a capture holds and shows the outline.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "winops/sway/sway_overlay.h"
#include "winops/wayland/overlay_pointer.h"
#include "winops/wayland/overlay_surface.h"
#include "winops/wayland/wayland_globals.h"

namespace winops::wayland {

// The surfaces exist while a capture holds or an outline is shown, one per output (outputs that
// come and go meanwhile get or lose theirs); while capturing they take all pointer input, else
// none. Making them costs two round trips, on a queue of their own so that no other event is
// handled meanwhile: when BeginCapture or the first ShowRing returns, the compositor shows them.
// Everything after that is sent at once and never waited for. The compositor takes them away when
// the connection ends, however the program ends.
class WaylandOverlay final : public sway::Overlay {
public:
    WaylandOverlay(const WaylandOverlay&) = delete;
    WaylandOverlay& operator=(const WaylandOverlay&) = delete;
    ~WaylandOverlay() override;

    bool BeginCapture(sway::OverlayInput& input) override;
    void EndCapture() override;
    void ShowRing(const std::vector<Rect>& rects) override;
    int FileDescriptor() const override;
    bool Dispatch() override;

    // The bytes of pixel memory its surfaces hold now, for measurements.
    std::size_t BufferBytes() const;

private:
    struct DisplayDeleter {
        void operator()(wl_display* display) const { wl_display_disconnect(display); }
    };
    using Display = std::unique_ptr<wl_display, DisplayDeleter>;

    explicit WaylandOverlay(Display display);
    friend std::unique_ptr<WaylandOverlay> ConnectOverlay();

    bool Shown() const { return input_ != nullptr || !ring_.empty(); }
    // Makes the surfaces that are missing, or takes them all away, as Shown() says.
    void Arrange();
    void MakeSurfaces(const std::vector<Output*>& outputs);
    void RemoveSurface(const Output& output);
    void RemoveSurfaces();
    const Output* PlaceOf(wl_surface* surface) const;
    void Flush() const;

    Display display_;
    std::unique_ptr<WaylandGlobals> globals_;
    std::unique_ptr<OverlayPointer> pointer_;
    std::vector<std::unique_ptr<OverlaySurface>> surfaces_;
    sway::OverlayInput* input_ = nullptr;
    std::vector<Rect> ring_;
};

// A connection of its own to the compositor of $WAYLAND_DISPLAY (apart from the toolkit's);
// nullptr when there is none or it has no layer shell.
std::unique_ptr<WaylandOverlay> ConnectOverlay();

}  // namespace winops::wayland
