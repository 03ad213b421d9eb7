// The Win32 platform: the forms on plain Win32 controls, the Win32 backend, the capture by a low-level mouse hook.
#include "app/platforms.h"

#include "forms/win32/win32_input_source.h"
#include "forms/win32/win32_toolkit.h"
#include "winops/win32/win32_open.h"

namespace app {
namespace {

class Win32Platform final : public Platform {
public:
    // While the backend follows the desktop (during inspecting), what changed is taken in as the
    // message loop comes to it, and handed to the windows as a desktop change, as on X11.
    Win32Platform()
        : input_(toolkit_.EventPositions()), ws_(winops::win32::OpenWin32WindowSystem(&input_, [this] {
              if (!ws_->TakeChanges().empty()) toolkit_.PostDesktopChange();
          })) {}

    forms::Toolkit& toolkit() override { return toolkit_; }
    winops::WindowSystem& windowSystem() override { return *ws_; }

private:
    forms::win32::Win32Toolkit toolkit_;
    forms::win32::Win32InputSource input_;
    std::unique_ptr<winops::WindowSystem> ws_;
};

}  // namespace

std::unique_ptr<Platform> OpenWin32Platform(const char*) { return std::make_unique<Win32Platform>(); }

}  // namespace app
