// An outline item with its sub-items as text lines, indented as fensterlot-info's tree indents them.
#pragma once

#include <cstddef>
#include <string>

#include "forms/forms.h"

namespace more {

// Blanks a line is indented by for each level below the first line.
inline constexpr std::size_t kSubtreeIndent = 2;

// The item at `index` and every item after it up to the next one that lies no deeper than it
// (its sub-items), one line each ending in a newline: the item itself without indent, each
// sub-item kSubtreeIndent blanks for each level it lies below the item, every line's control
// characters written as escapes (winops::EscapeControlCharacters). Empty for an index outside the
// outline. Reads each item once, from the index on.
std::string SubtreeText(const forms::Outline& outline, int index);

}  // namespace more
