// A program of the overlay tests' own that shows an outline and holds it until it is killed or
// the compositor goes.
//
// usage: fensterlot-ring-holder LEFT TOP RIGHT BOTTOM...   ($WAYLAND_DISPLAY names the compositor)
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "winops/wayland/wayland_overlay.h"

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 1) % 4 != 0) {
        std::fputs("usage: fensterlot-ring-holder LEFT TOP RIGHT BOTTOM...\n", stderr);
        return 2;
    }
    std::vector<winops::Rect> rects;
    for (int i = 1; i + 3 < argc; i += 4)
        rects.push_back({std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3])});
    const auto overlay = winops::wayland::ConnectOverlay();
    if (!overlay) {
        std::fputs("fensterlot-ring-holder: no compositor with a layer shell\n", stderr);
        return 1;
    }
    overlay->ShowRing(rects);
    pollfd readable{overlay->FileDescriptor(), POLLIN, 0};
    while (poll(&readable, 1, -1) >= 0 && overlay->Dispatch()) {
    }
    return 0;
}
