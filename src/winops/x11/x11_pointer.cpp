// The pointer: where it is, which window lies under a screen point, and a grab for one window.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "winops/x11/x11_queries.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

std::optional<std::uint32_t> QueryPointer(X11Connection& x) {
    const auto reply = Take(Cookie<xcb_query_pointer_reply>{x.get(), xcb_query_pointer(x.get(), x.root())});
    if (!reply) return std::nullopt;
    return MakePointValue(reply->root_x, reply->root_y);
}

// The server's translate_coordinates names the mapped child containing the point, and it already
// passes over a child whose input shape leaves the point out (an overlay with an empty input shape
// among them), so the descent alone finds the window that a click there would reach: one round
// trip per level.
Hwnd QueryWindowAt(X11Connection& x, int screenX, int screenY, std::vector<Hwnd>* ancestorsFromRoot) {
    std::vector<Hwnd> path;
    const Hwnd found = QueryWindowAt(x, screenX, screenY, path, {}, nullptr);
    if (ancestorsFromRoot) *ancestorsFromRoot = std::move(path);
    return found;
}

Hwnd QueryWindowAt(X11Connection& x, int screenX, int screenY, std::vector<Hwnd>& ancestorsFromRoot,
                   const std::vector<Hwnd>& guess, const std::function<void(Hwnd, const std::vector<Hwnd>&)>& askAhead) {
    using Step = Cookie<xcb_translate_coordinates_reply>;
    ancestorsFromRoot.clear();
    const xcb_screen_t& screen = *x.screen();
    if (screenX < 0 || screenY < 0 || screenX >= screen.width_in_pixels || screenY >= screen.height_in_pixels)
        return 0;
    const auto px = static_cast<std::int16_t>(screenX);
    const auto py = static_cast<std::int16_t>(screenY);
    const auto ask = [&](xcb_window_t window) {
        return Step{x.get(), xcb_translate_coordinates(x.get(), x.root(), window, px, py)};
    };
    xcb_window_t window = x.root();
    if (!guess.empty()) {
        // The guessed path's steps together; those after the first that differs are dropped unread.
        std::vector<xcb_window_t> levels{x.root()};
        for (const Hwnd w : guess) levels.push_back(static_cast<xcb_window_t>(w));
        std::vector<Step> steps;
        std::vector<Hwnd> pathTo;
        for (std::size_t j = 0; j < levels.size(); ++j) {
            steps.push_back(ask(levels[j]));
            if (askAhead && j > 0) askAhead(static_cast<Hwnd>(levels[j]), pathTo);
            pathTo.push_back(static_cast<Hwnd>(levels[j]));
        }
        for (std::size_t j = 0; j < levels.size(); ++j) {
            const auto reply = Take(std::move(steps[j]));
            if (!reply || reply->child == XCB_NONE) return static_cast<Hwnd>(levels[j]);
            ancestorsFromRoot.push_back(static_cast<Hwnd>(levels[j]));
            window = reply->child;
            if (!reply->same_screen) return static_cast<Hwnd>(window);
            if (j + 1 == levels.size() || window != levels[j + 1]) break;
        }
    }
    for (;;) {
        Step step = ask(window);
        if (askAhead && window != x.root()) askAhead(static_cast<Hwnd>(window), ancestorsFromRoot);
        const auto reply = Take(std::move(step));
        // A window that went away during the descent: its parent, which held the point, answers.
        if (!reply || reply->child == XCB_NONE) break;
        ancestorsFromRoot.push_back(static_cast<Hwnd>(window));
        window = reply->child;
        if (!reply->same_screen) break;
    }
    return static_cast<Hwnd>(window);
}

bool GrabPointer(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return false;
    const auto mask = static_cast<std::uint16_t>(XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS |
                                                 XCB_EVENT_MASK_BUTTON_RELEASE);
    const auto reply = Take(Cookie<xcb_grab_pointer_reply>{
        x.get(), xcb_grab_pointer(x.get(), 0, static_cast<xcb_window_t>(hwnd), mask, XCB_GRAB_MODE_ASYNC,
                                  XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)});
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void UngrabPointer(X11Connection& x) {
    xcb_ungrab_pointer(x.get(), XCB_CURRENT_TIME);
    xcb_flush(x.get());
}

}  // namespace winops::x11
