// Windows as one JSON array of objects, in the order they come: the chain of a window's parents.
#pragma once

#include <cstddef>
#include <iosfwd>

#include "cli/json_writer.h"
#include "cli/output_buffer.h"
#include "cli/tree_writer.h"

namespace cli {

// Each window an object {"class", "text", "handle", the attributes (window_json.h)}, as in a
// tree but without children, whatever its depth; the array closed at Finish, "[]" when no window
// came. The text goes to `out` through an OutputBuffer of `capacity` bytes, each window's part whole.
class WindowListJsonWriter : public TreeWriter {
public:
    explicit WindowListJsonWriter(std::ostream& out, std::size_t capacity = OutputBuffer::kCapacity);

    bool Window(const TreeWindow& window) override;
    bool Finish() override;
    bool WantsAttributes() const override { return true; }

private:
    OutputBuffer buffer_;
    JsonWriter json_;
};

}  // namespace cli
