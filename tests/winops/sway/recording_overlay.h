// An overlay that records what the backend asks of it, and hands the test the capture's input.
#pragma once

#include <vector>

#include "winops/sway/sway_overlay.h"

namespace winops::sway::testing {

class RecordingOverlay : public Overlay {
public:
    bool BeginCapture(OverlayInput& input) override {
        input_ = &input;
        ++captures;
        return true;
    }
    void EndCapture() override {
        input_ = nullptr;
        ++releases;
    }
    void ShowRing(const std::vector<Rect>& rects) override { rings.push_back(rects); }
    int FileDescriptor() const override { return -1; }
    bool Dispatch() override { return true; }

    // The capture's input while it is held; null otherwise.
    OverlayInput* input() const { return input_; }

    std::vector<std::vector<Rect>> rings;  // every ShowRing's rectangles, in order
    int captures = 0;
    int releases = 0;

private:
    OverlayInput* input_ = nullptr;
};

}  // namespace winops::sway::testing
