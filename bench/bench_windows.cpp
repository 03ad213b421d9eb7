// Makes a tree of N windows on the X server for the benchmarks, prints the top window's id, and
// keeps them until its standard input closes.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// usage: bench_windows COUNT [FANOUT [mapped]]
// One top-level window holds COUNT - 1 descendants, each window FANOUT children (breadth first),
// every one with a WM_CLASS and a title of its own (FANOUT 1 makes a chain). The descendants lie
// one over another in the top window's top-left corner, within 70x60 pixels of it; with "mapped"
// the top window is shown too (600x500 at 20,20). Every window has a white background, so that the
// server repaints what another window (the outline's) uncovers, as a program's window looks.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: bench_windows COUNT [FANOUT [mapped]]\n", stderr);
        return 2;
    }
    const long count = std::strtol(argv[1], nullptr, 10);
    const long fanout = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10;
    const bool mapped = argc > 3 && std::string(argv[3]) == "mapped";
    if (count < 1 || fanout < 1) return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    std::vector<xcb_window_t> made;
    made.reserve(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        const xcb_window_t parent = i == 0 ? screen->root : made[static_cast<std::size_t>((i - 1) / fanout)];
        const xcb_window_t w = xcb_generate_id(c);
        const bool top = i == 0;
        const std::uint32_t white = screen->white_pixel;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, static_cast<std::int16_t>(top ? 20 : i % 50),
                          static_cast<std::int16_t>(top ? 20 : i % 40), top ? 600 : 20, top ? 500 : 20, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        const std::string title = "Bankfenster " + std::to_string(i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        static const char kClass[] = "bench\0BenchWindow";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass,
                            kClass);
        if (i > 0) xcb_map_window(c, w);
        made.push_back(w);
    }
    if (mapped) xcb_map_window(c, made.front());
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // all made
    std::printf("0x%x\n", made.front());
    std::fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    xcb_disconnect(c);
    return 0;
}
