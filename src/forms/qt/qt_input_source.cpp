// The capture and event position, taken from the Qt forms' toolkit.
#include "forms/qt/qt_input_source.h"

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {

std::optional<std::uint32_t> QtInputSource::MessagePos() const {
    const auto position = toolkit_.EventPosition();
    if (!position) return std::nullopt;
    return winops::MakePointValue(position->x(), position->y());
}

std::optional<std::uint32_t> QtInputSource::LastPointerPos() const {
    const auto position = toolkit_.LastPointerPosition();
    if (!position) return std::nullopt;
    return winops::MakePointValue(position->x(), position->y());
}

bool QtInputSource::Capture(winops::Hwnd hwnd) {
    QtForm* form = hwnd == 0 ? nullptr : toolkit_.FindByHandle(hwnd);
    return form != nullptr && toolkit_.Capture(*form);
}

void QtInputSource::Release() { toolkit_.ReleaseCapture(); }

}  // namespace forms::qt
