// An outline item with its sub-items as text lines.
#include "more/subtree_text.h"

#include "winops/control_escape.h"

namespace more {

// Scans the outline's flat item list forward and finds the end of the subtree from the depths
// alone.
std::string SubtreeText(const forms::Outline& outline, int index) {
    const int count = outline.ListCount();
    if (index < 0 || index >= count) return {};
    const int top = outline.Indent(index);
    std::string text;
    for (int i = index; i < count; ++i) {
        const int depth = outline.Indent(i);
        // Depths 1, 2, 3, 2, 1 give four lines. Stopping here also keeps depth - top from being
        // negative in the cast below.
        if (i > index && depth <= top) break;
        text.append(kSubtreeIndent * static_cast<std::size_t>(depth - top), ' ');
        text += winops::EscapeControlCharacters(outline.List(i));
        text += '\n';
    }
    return text;
}

}  // namespace more
