// The real program on a headless sway, seen from outside: where its controls are on the screen,
// the user's click, and the pixels of an outline's ring.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "forms/layout.h"
#include "helper/sway_session.h"
#include "intro/intro_layout.h"

namespace fensterlot::testing {

inline const forms::ControlLayout& Control(const forms::FormLayout& form, std::string_view name) {
    for (const forms::ControlLayout& c : form.controls)
        if (c.name == name) return c;
    throw std::invalid_argument(std::string(name));
}

// The screen point in the middle of a control, from the view's inside and the stored layout.
inline std::pair<int, int> ControlPoint(const ViewRect& inside, const forms::FormLayout& form, std::string_view name) {
    const forms::ControlLayout& c = Control(form, name);
    return {inside.x + inside.width * (c.left + c.width / 2) / form.insideWidth,
            inside.y + inside.height * (c.top + c.height / 2) / form.insideHeight};
}

inline bool ClickAt(int x, int y) { return MovePointer(x, y) && PressButton() && ReleaseButton(); }

// Whether the pixel lies within `width` pixels inside the rectangle's edge: the outline's 3-pixel
// pen runs along the outermost pixels, and its outer pixel lies outside the window.
inline bool OnRing(const ViewRect& r, int width, int x, int y) {
    return r.Contains(x, y) &&
           !ViewRect{r.x + width, r.y + width, r.width - 2 * width, r.height - 2 * width}.Contains(x, y);
}

// The About window answered with a click on "OK", and the main window's view, once it is there;
// nullopt if either does not come. A click before the window has taken its place is lost: it is
// clicked again until the main window comes.
inline std::optional<nlohmann::json> OpenMainWindow() {
    const auto isMain = [](const nlohmann::json& n) { return n.value("name", nlohmann::json()) == "Fensterlot"; };
    for (int tries = 0; tries < 10; ++tries) {
        const auto about = AwaitView("Info");
        if (!about) return std::nullopt;
        const auto [x, y] = ControlPoint(InsideRect(*about), intro::IntroLayout(), "OK");
        if (!ClickAt(x, y)) return std::nullopt;
        if (auto main = AwaitNode(isMain, std::chrono::seconds(2))) return main;
    }
    return std::nullopt;
}

}  // namespace fensterlot::testing
