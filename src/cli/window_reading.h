// One window as fensterlot-info reads it for a line or a JSON object: class, text and attributes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "winops/records.h"
#include "winops/text_query.h"
#include "winops/window_system.h"

namespace cli {

struct WindowReading {
    winops::Hwnd hwnd = 0;
    winops::QueriedText className;
    winops::QueriedText text;
    // Where asked, and where the window system told them (the window exists, and the backend knows).
    std::optional<winops::WindowAttributes> attributes;

    // The class as a script wants it: none where the query gave none, or gave the window system's
    // stand-in for a window that names no class of its own. Valid while the reading lives.
    std::optional<std::string_view> OwnClass() const;
    // The text, none where the window has none: never the fallback a window shows for it.
    std::optional<std::string_view> Text() const;
    // The browser's line of the window.
    std::string Line() const;
};

// Asks for the class name and the text as the windows ask (into buffers of 255 blanks), and, with
// `withAttributes`, GetWindowAttributes.
WindowReading ReadWindow(winops::WindowSystem& ws, winops::Hwnd hwnd, bool withAttributes);

// Where a window stands among the others: the window that contains it, as the tree goes
// (GetParent), and the window it belongs to (GetOwner), 0 for none. The main window's
// Parenthwnd (GetParentOrOwner) is one of the two, or 0.
struct WindowRelatives {
    winops::Hwnd parent = 0;
    winops::Hwnd owner = 0;
};
WindowRelatives ReadRelatives(winops::WindowSystem& ws, winops::Hwnd hwnd);

}  // namespace cli
