// A window tree as one JSON document of nested objects, written as the walk goes.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "cli/json_writer.h"
#include "cli/output_buffer.h"
#include "cli/tree_writer.h"

namespace cli {

// Each window an object {"class", "text", "handle", the attributes (window_json.h), "children"},
// its descendants inside its "children" array; "null" for a tree without windows. The class and
// text are null where the window has none. A window's object is opened when the
// window comes and closed when a window of its depth or above comes, or at Finish: the document
// is complete only after Finish, so a tree cut short never reads as a tree. The text goes to `out`
// through an OutputBuffer of `capacity` bytes, each window's part whole.
class TreeJsonWriter : public TreeWriter {
public:
    explicit TreeJsonWriter(std::ostream& out, std::size_t capacity = OutputBuffer::kCapacity);

    bool Window(const TreeWindow& window) override;
    bool Finish() override;
    bool WantsAttributes() const override { return true; }

private:
    // Closes the objects of the windows open down to `depth`, that one included.
    void CloseDownTo(int depth);

    OutputBuffer buffer_;
    JsonWriter json_;
    int openDepth_ = 0;  // the depth of the innermost object still open
    bool any_ = false;
};

}  // namespace cli
