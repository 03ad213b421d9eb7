// Test-side support on Windows: a plain window of the test that holds the capture and keeps what it is posted.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "forms/win32/win32_input_source.h"
#include "x_pointer.h"

namespace fensterlot::testing {

// One kCapturedMove or kCapturedRelease as the window handled it.
struct CapturedMessage {
    UINT message = 0;
    WPARAM button = 0;
    POINT point{};                              // from lParam
    std::optional<std::uint32_t> messagePos;    // the source's MessagePos while it was handled
};

// A top-level window of this thread at the outer rectangle x, y, width, height that handles the
// captured pointer as a form does: inside a scope of `events`, keeping what `source` (an input
// source on `events`) gives as MessagePos meanwhile. Both must outlive the window.
class CapturingWindow {
public:
    CapturingWindow(forms::win32::PointerEventPosition& events, const forms::win32::Win32InputSource& source, int x,
                    int y, int width, int height);
    CapturingWindow(const CapturingWindow&) = delete;
    CapturingWindow& operator=(const CapturingWindow&) = delete;
    ~CapturingWindow();

    HWND Handle() const { return hwnd_; }
    std::int32_t Id() const { return HandleToLong(hwnd_); }
    const std::vector<CapturedMessage>& Received() const { return received_; }
    // Pumps this thread's messages until the window has received `message` at `point`, or for at
    // most `milliseconds`; the message, or none.
    std::optional<CapturedMessage> WaitFor(UINT message, POINT point, DWORD milliseconds = 10000);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    forms::win32::PointerEventPosition& events_;
    const forms::win32::Win32InputSource& source_;
    std::vector<CapturedMessage> received_;
    HWND hwnd_ = nullptr;
};

}  // namespace fensterlot::testing
