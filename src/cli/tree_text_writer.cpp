// A window tree as text: the browser's lines, indented by depth, written as the walk goes.
#include "cli/tree_text_writer.h"

#include "winops/control_escape.h"

namespace cli {

TreeTextWriter::TreeTextWriter(std::ostream& out, std::size_t capacity) : buffer_(out, capacity) {}

bool TreeTextWriter::Window(const TreeWindow& window) {
    piece_.assign(kTreeIndent * static_cast<std::size_t>(window.depth - 1), ' ');
    piece_ += winops::EscapeControlCharacters(window.line);
    piece_ += '\n';
    return buffer_.Write(piece_);
}

bool TreeTextWriter::Finish() { return buffer_.Flush(); }

}  // namespace cli
