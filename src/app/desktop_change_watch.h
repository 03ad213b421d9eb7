// The window system's changes taken in from Qt's event loop and handed to the windows as a desktop change.
#pragma once

#include <QMetaObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

#include "forms/forms.h"
#include "winops/window_system.h"

namespace app {

// While it lives: whenever the window system's descriptor turns readable, and whenever the event
// loop is about to wait (the backend may have read events into its own queue while it awaited an
// answer), what has arrived is taken in; where it changed the desktop, the toolkit posts a desktop
// change to the windows. Then `broken` is asked whether the connection to the window system still
// holds; it ends the program where it does not.
class DesktopChangeWatch {
public:
    DesktopChangeWatch(winops::WindowSystem& ws, forms::Toolkit& toolkit, std::function<void()> checkBroken);
    ~DesktopChangeWatch();
    DesktopChangeWatch(const DesktopChangeWatch&) = delete;
    DesktopChangeWatch& operator=(const DesktopChangeWatch&) = delete;

private:
    void TakeIn();

    winops::WindowSystem& ws_;
    forms::Toolkit& toolkit_;
    std::function<void()> checkBroken_;
    std::unique_ptr<QSocketNotifier> readable_;
    QMetaObject::Connection aboutToBlock_;
};

}  // namespace app
