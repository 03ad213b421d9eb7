// A plain test window that handles the captured pointer and keeps each message with its position.
#include "capturing_window.h"

#include "forms/win32/captured_pointer.h"

namespace fensterlot::testing {
namespace {

// Creates a visible top-level window whose procedure records the two captured-pointer messages,
// and pumps the thread's queue until a wanted one is among them. The object's address goes through
// the last argument of CreateWindowExW into the window's user data, from which the static
// procedure finds its object again. Recording and waiting share received_ without a lock, so both
// belong on the thread that made the window.
constexpr wchar_t kClassName[] = L"FensterlotTestCapturing";

}  // namespace

CapturingWindow::CapturingWindow(forms::win32::PointerEventPosition& events,
                                 const forms::win32::Win32InputSource& source, int x, int y, int width, int height)
    : events_(events), source_(source) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &CapturingWindow::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // A system colour index may stand in for a brush handle, but only with one added.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);  // already there for the second window: the same class
    hwnd_ = CreateWindowExW(0, kClassName, L"Fang", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
    PumpMessages();
}

CapturingWindow::~CapturingWindow() {
    // DestroyWindow sends messages to Procedure before it returns, and the members it may use
    // still exist in the destructor's body.
    if (hwnd_) DestroyWindow(hwnd_);
}

std::optional<CapturedMessage> CapturingWindow::WaitFor(UINT message, POINT point, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    std::size_t seen = 0;
    for (;;) {
        // Starts at the first entry, so a message that came before the call counts too; later
        // rounds look only at new ones.
        for (; seen < received_.size(); ++seen) {
            const CapturedMessage& got = received_[seen];
            if (got.message == message && got.point.x == point.x && got.point.y == point.y) return got;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return std::nullopt;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        PumpMessages();
    }
}

LRESULT CALLBACK CapturingWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE find no object yet and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CapturingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && (message == forms::win32::kCapturedMove || message == forms::win32::kCapturedRelease)) {
        const POINT point = forms::win32::CapturedPoint(lParam);
        // Has to be open before MessagePos is read below; it ends on return.
        const forms::win32::PointerEventPosition::Scope event(self->events_, point);
        self->received_.push_back(CapturedMessage{message, wParam, point, self->source_.MessagePos()});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace fensterlot::testing
