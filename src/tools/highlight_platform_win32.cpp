// fensterlot-highlight on Windows: the Win32 backend, and a wait that serves the outline's windows and ends on the console's request.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "tools/console_end_request.h"
#include "tools/highlight_platform.h"
#include "winops/win32/win32_open.h"

namespace tools {
namespace {

class Win32Highlight final : public HighlightPlatform {
public:
    Win32Highlight() : ws_(winops::win32::OpenWin32WindowSystem()) {}
    winops::WindowSystem& ws() override { return *ws_; }
    void HoldEndRequests() override {
        if (!endRequest_) endRequest_.emplace();
    }
    bool Wait(double seconds) override;
    // No connection to lose: Windows answers within the program.
    bool Broken() const override { return false; }
    std::string_view LostLine() const override { return {}; }

private:
    std::unique_ptr<winops::WindowSystem> ws_;
    std::optional<ConsoleEndRequest> endRequest_;  // after the window system: it goes first
};

// The outline's windows are this thread's: their messages are handled while it waits.
bool Win32Highlight::Wait(double seconds) {
    HoldEndRequests();
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    HANDLE requested = endRequest_->Requested();
    const DWORD handles = requested ? 1 : 0;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        const DWORD woken = MsgWaitForMultipleObjects(handles, &requested, FALSE,
                                                      static_cast<DWORD>(std::min<long long>(left, INFINITE - 1)),
                                                      QS_ALLINPUT);
        if (woken == WAIT_FAILED || (handles == 1 && woken == WAIT_OBJECT_0)) return true;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

}  // namespace

std::unique_ptr<HighlightPlatform> OpenHighlightPlatform(std::string&) { return std::make_unique<Win32Highlight>(); }

}  // namespace tools
