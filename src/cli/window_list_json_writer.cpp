// Windows as one JSON array of objects, in the order they come: the chain of a window's parents.
#include "cli/window_list_json_writer.h"

#include "cli/window_json.h"

namespace cli {

WindowListJsonWriter::WindowListJsonWriter(std::ostream& out, std::size_t capacity) : buffer_(out, capacity) {
    json_.BeginArray();
}

bool WindowListJsonWriter::Window(const TreeWindow& window) {
    json_.BeginObject();
    WriteWindowFields(json_, window);
    json_.EndObject();
    return buffer_.Write(json_.Take());
}

bool WindowListJsonWriter::Finish() {
    json_.EndArray();
    return buffer_.Write(json_.Take() + '\n') && buffer_.Flush();
}

}  // namespace cli
