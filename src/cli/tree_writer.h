// What prints a window tree: told of each window as the walk reaches it, in the walk's order.
#pragma once

#include <optional>
#include <string_view>

#include "winops/records.h"

namespace cli {

// One window of a tree as the browser lists it. The texts and the attributes are valid for the
// call only.
struct TreeWindow {
    winops::Hwnd hwnd = 0;
    int depth = 1;  // 1 for the start window, its children 2, and so on
    // As queried, at most winops::kQueryBufferSize - 1 characters; none where the window has no
    // class of its own (see WindowReading::OwnClass) or no text.
    std::optional<std::string_view> className;
    std::optional<std::string_view> text;
    std::string_view line;  // the browser's line, its texts as they came
    // Where the writer wants them and the window system told them.
    const winops::WindowAttributes* attributes = nullptr;
};

// Takes the windows of one tree, depth-first, each window's depth at most one more than the
// depth of the window before it.
class TreeWriter {
public:
    virtual ~TreeWriter() = default;
    // One more window. False when the output has failed and can take no more.
    virtual bool Window(const TreeWindow& window) = 0;
    // The tree is complete: the rest goes out. False when the output has failed. A writer that
    // goes without Finish leaves its output incomplete: what it still held is dropped.
    virtual bool Finish() = 0;
    // Whether the windows are to come with their attributes (GetWindowAttributes).
    virtual bool WantsAttributes() const { return false; }
};

}  // namespace cli
