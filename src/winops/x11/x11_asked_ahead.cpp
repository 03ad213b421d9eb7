// What the window-at-point descent asks of the window it reaches, in the same round trip as its last step.
#include "winops/x11/x11_asked_ahead.h"

#include <utility>

namespace winops::x11 {

// Ask gathers the pending requests for one window into a Request, and Take later turns their
// replies into stored answers. TakeDetails and TakeSurvey hand theirs over once, while OuterRect
// can be read repeatedly.
X11AskedAhead::Request X11AskedAhead::Ask(X11Connection& x, Hwnd hwnd, const std::vector<Hwnd>& ancestorsFromRoot,
                                          const std::vector<Hwnd>& outlined) {
    Request request;
    request.hwnd = hwnd;
    request.details = X11Prefetch::AskDetails(x, hwnd);
    request.outer = AskOuterRect(x, hwnd);
    request.chain = AskWindowChain(x, hwnd, ancestorsFromRoot);
    // The window itself is skipped because request.outer already covers it.
    for (const Hwnd window : outlined)
        if (window != hwnd) request.outlined.emplace_back(window, AskOuterRect(x, window));
    return request;
}

X11AskedAhead X11AskedAhead::Take(Request request) {
    X11AskedAhead ahead;
    ahead.hwnd_ = request.hwnd;
    ahead.details_ = X11Prefetch::TakeDetails(std::move(request.details));
    // This reply is consumed once but needed twice, for OuterRect and for the survey.
    const Rect outer = TakeOuterRect(std::move(request.outer));
    ahead.rects_[request.hwnd] = outer;
    ahead.survey_ = SurveyAhead{outer, TakeWindowChain(std::move(request.chain))};
    for (auto& [window, rect] : request.outlined) ahead.rects_[window] = TakeOuterRect(std::move(rect));
    return ahead;
}

std::optional<X11Prefetch> X11AskedAhead::TakeDetails(Hwnd hwnd) {
    if (hwnd != hwnd_ || !details_) return std::nullopt;
    // Moving from an optional leaves it engaged, so the exchange empties it and a second call
    // gives nullopt.
    return std::exchange(details_, std::nullopt);
}

std::optional<SurveyAhead> X11AskedAhead::TakeSurvey(Hwnd hwnd) {
    if (hwnd != hwnd_ || !survey_) return std::nullopt;
    // The rectangle stays in rects_, so OuterRect still answers after this.
    return std::exchange(survey_, std::nullopt);
}

std::optional<Rect> X11AskedAhead::OuterRect(Hwnd hwnd) const {
    const auto found = rects_.find(hwnd);
    if (found == rects_.end()) return std::nullopt;
    return found->second;
}

}  // namespace winops::x11
