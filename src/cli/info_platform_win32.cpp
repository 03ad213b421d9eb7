// The window system fensterlot-info asks on Windows: the Win32 backend, opened.
#include "cli/info_platform.h"

#include <utility>

#include "winops/win32/win32_open.h"
#include "winops/win32/win32_queries.h"

namespace cli {
namespace {

class Win32Info final : public InfoPlatform {
public:
    explicit Win32Info(std::unique_ptr<winops::WindowSystem> ws) : ws_(std::move(ws)) {}
    winops::WindowSystem& ws() override { return *ws_; }
    // The desktop window: the top of the chain of parents above every window.
    winops::Hwnd Root() override { return winops::win32::DesktopWindow(); }
    // No connection to lose: Windows answers within the program.
    bool Broken() const override { return false; }
    std::string_view LostLine() const override { return {}; }

private:
    std::unique_ptr<winops::WindowSystem> ws_;
};

}  // namespace

std::unique_ptr<InfoPlatform> OpenInfoPlatform(std::ostream&) {
    return std::make_unique<Win32Info>(winops::win32::OpenWin32WindowSystem());
}

}  // namespace cli
