// A window tree as text: the browser's lines, indented by depth, written as the walk goes.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli/output_buffer.h"
#include "cli/tree_writer.h"
#include "more/subtree_text.h"

namespace cli {

// The indent of the browser's copied lines, so that a copy and the tree read alike.
inline constexpr std::size_t kTreeIndent = more::kSubtreeIndent;

// One line a window: kTreeIndent blanks for each level below the first, then the browser's line
// with its control characters written as escapes (winops::EscapeControlCharacters), so that no
// title reaches a terminal raw. The lines go to `out` through an OutputBuffer of `capacity`
// bytes, each line whole.
class TreeTextWriter : public TreeWriter {
public:
    explicit TreeTextWriter(std::ostream& out, std::size_t capacity = OutputBuffer::kCapacity);

    bool Window(const TreeWindow& window) override;
    bool Finish() override;

private:
    OutputBuffer buffer_;
    std::string piece_;  // one line, its room kept from line to line
};

}  // namespace cli
