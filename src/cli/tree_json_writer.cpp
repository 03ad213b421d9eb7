// A window tree as one JSON document of nested objects, written as the walk goes.
#include "cli/tree_json_writer.h"

#include "cli/window_json.h"

namespace cli {

TreeJsonWriter::TreeJsonWriter(std::ostream& out, std::size_t capacity) : buffer_(out, capacity) {}

void TreeJsonWriter::CloseDownTo(int depth) {
    for (; openDepth_ >= depth; --openDepth_) {
        json_.EndArray();
        json_.EndObject();
    }
}

bool TreeJsonWriter::Window(const TreeWindow& window) {
    any_ = true;
    CloseDownTo(window.depth);
    json_.BeginObject();
    WriteWindowFields(json_, window);
    json_.Key("children");
    json_.BeginArray();
    openDepth_ = window.depth;
    return buffer_.Write(json_.Take());
}

bool TreeJsonWriter::Finish() {
    if (any_) {
        CloseDownTo(1);
        return buffer_.Write(json_.Take() + '\n') && buffer_.Flush();
    }
    return buffer_.Write("null\n") && buffer_.Flush();
}

}  // namespace cli
