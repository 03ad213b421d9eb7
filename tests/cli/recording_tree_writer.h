// A tree writer for tests: keeps what it is told of each window, and whether it was finished.
#pragma once

#include <string>
#include <vector>

#include "cli/tree_writer.h"

namespace cli {

class RecordingTreeWriter : public TreeWriter {
public:
    struct Entry {
        winops::Hwnd hwnd = 0;
        int depth = 0;
        std::string className;
        std::string text;
        std::string line;
    };

    bool Window(const TreeWindow& window) override {
        entries.push_back({window.hwnd, window.depth, std::string(window.className), std::string(window.text),
                           std::string(window.line)});
        return true;
    }
    bool Finish() override {
        finished = true;
        return true;
    }

    std::vector<Entry> entries;
    bool finished = false;
};

}  // namespace cli
