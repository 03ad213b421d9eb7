// What fensterlot-info prints: a window's seven particulars and a window tree, as text or JSON.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "winops/window_system.h"
#include "wndpeek/window_details.h"

namespace cli {

inline constexpr std::size_t kTreeIndent = 2;

// One window of a tree as the browser lists it: its depth (1 for the start window), what its line
// shows and the line itself.
struct TreeEntry {
    winops::Hwnd hwnd = 0;
    int depth = 1;
    std::string className;  // as queried, at most winops::kQueryBufferSize - 1 characters
    std::string text;       // as the line shows it: "(none)" for a window without text
    std::string line;
};

// The start window and all its descendants, depth-first, children top of the stacking order
// first, each window once, as the browser lists them. Empty for the handle 0.
std::vector<TreeEntry> CollectTree(winops::WindowSystem& ws, winops::Hwnd start);

// "caption value", one row a line in the main window's order, captions from its layout.
std::string DetailsText(const wndpeek::WindowDetails& details);
// The same values as one JSON object with named fields; the handles as numbers.
std::string DetailsJson(const wndpeek::WindowDetails& details);

// The browser's lines, kTreeIndent blanks of indent for each level below the first.
std::string TreeText(const std::vector<TreeEntry>& tree);
// The tree as nested objects {"class", "text", "handle", "children"}; "null" when it is empty.
std::string TreeJson(const std::vector<TreeEntry>& tree);

}  // namespace cli
