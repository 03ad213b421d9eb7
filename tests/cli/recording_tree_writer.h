// A tree writer for tests: keeps what it is told of each window, and whether it was finished.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/tree_writer.h"

namespace cli {

// Turns each Window call into an Entry with strings of its own, so that a test can compare the
// whole tree after the walk, whatever became of the views passed in. Entries stay in the order of
// the calls.
class RecordingTreeWriter : public TreeWriter {
public:
    struct Entry {
        winops::Hwnd hwnd = 0;
        int depth = 0;
        std::optional<std::string> className;
        std::optional<std::string> text;
        std::string line;
        std::optional<winops::WindowAttributes> attributes;
    };

    explicit RecordingTreeWriter(bool wantsAttributes = false) : wantsAttributes_(wantsAttributes) {}

    bool Window(const TreeWindow& window) override {
        // Keeps an absent text apart from an empty one: nullopt stays nullopt, while "" becomes an
        // empty string.
        auto copy = [](std::optional<std::string_view> text) {
            return text ? std::optional<std::string>(*text) : std::nullopt;
        };
        // The braces fill Entry by position, so its fields must keep this order.
        entries.push_back({window.hwnd, window.depth, copy(window.className), copy(window.text),
                           std::string(window.line),
                           window.attributes ? std::optional(*window.attributes) : std::nullopt});
        return true;
    }
    bool Finish() override {
        finished = true;
        return true;
    }

    bool WantsAttributes() const override { return wantsAttributes_; }

    std::vector<Entry> entries;
    bool finished = false;

private:
    bool wantsAttributes_;
};

}  // namespace cli
