// What the window-at-point descent asks of the window it reaches, in the same round trip as its last step.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_frame.h"
#include "winops/x11/x11_prefetch.h"
#include "winops/x11/x11_visible_region.h"

namespace winops::x11 {

// When the pointer reaches another window, the main window asks that window's details, takes
// the outline off the window outlined and puts it on the new one. The descent asks all of that
// which does not depend on another answer, of each window it reaches, along with the request for
// that window's child: the details, the outer rectangle and the first step of the visible region,
// and the outer rectangles of the windows outlined. For the window found, they come in with the
// descent's last answer; for a window passed, they are dropped unread.
class X11AskedAhead {
public:
    struct Request {
        Hwnd hwnd = 0;
        X11Prefetch::DetailsRequest details;
        OuterRectRequest outer;
        WindowChainRequest chain;
        std::vector<std::pair<Hwnd, OuterRectRequest>> outlined;
    };
    // `ancestorsFromRoot` is the path from the root down to the window's parent.
    static Request Ask(X11Connection& x, Hwnd hwnd, const std::vector<Hwnd>& ancestorsFromRoot,
                       const std::vector<Hwnd>& outlined);
    static X11AskedAhead Take(Request request);

    Hwnd Window() const { return hwnd_; }
    // Each given once; nullopt afterwards, or for another window.
    std::optional<X11Prefetch> TakeDetails(Hwnd hwnd);
    std::optional<SurveyAhead> TakeSurvey(Hwnd hwnd);
    // The outer rectangle of the window found or of a window outlined then.
    std::optional<Rect> OuterRect(Hwnd hwnd) const;

private:
    Hwnd hwnd_ = 0;
    std::optional<X11Prefetch> details_;
    std::optional<SurveyAhead> survey_;
    std::map<Hwnd, Rect> rects_;
};

}  // namespace winops::x11
