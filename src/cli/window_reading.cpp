// One window as fensterlot-info reads it for a line or a JSON object: class, text and attributes.
#include "cli/window_reading.h"

#include <utility>

#include "more/window_line.h"

namespace cli {

// ReadWindow gathers one window's answers into a WindowReading, whose methods then give them as
// optional views or as one line. The views point into the reading's own buffers.
std::optional<std::string_view> WindowReading::OwnClass() const {
    // Attributes that were not read cannot rule a class out: a positive count is then enough.
    if (className.count <= 0 || (attributes && !attributes->ownClass)) return std::nullopt;
    return std::string_view(className.text);
}

std::optional<std::string_view> WindowReading::Text() const {
    if (text.count <= 0) return std::nullopt;
    return std::string_view(text.text);
}

std::string WindowReading::Line() const { return more::WindowLine(className.text, text.text, text.count, hwnd); }

WindowReading ReadWindow(winops::WindowSystem& ws, winops::Hwnd hwnd, bool withAttributes) {
    WindowReading reading;
    reading.hwnd = hwnd;
    reading.className = winops::ReadClassName(ws, hwnd);
    reading.text = winops::ReadWindowText(ws, hwnd);
    if (withAttributes) {
        // Filled as a local first, so that a failed query leaves the optional empty.
        winops::WindowAttributes attributes;
        if (ws.GetWindowAttributes(hwnd, attributes)) reading.attributes = std::move(attributes);
    }
    return reading;
}

WindowRelatives ReadRelatives(winops::WindowSystem& ws, winops::Hwnd hwnd) {
    return {ws.GetParent(hwnd), ws.GetOwner(hwnd)};
}

}  // namespace cli
