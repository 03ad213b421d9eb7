// The forms on Qt 6 Widgets: the toolkit, its screen, and the twips conversion at the screen's DPI.
#pragma once

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "forms/forms.h"
#include "forms/qt/accessible_widgets.h"
#include "forms/qt/qt_clipboard.h"
#include "winops/frame_forecast.h"
#include "winops/window_placement.h"

class QEventLoop;

namespace forms::qt {

class QtForm;
class QtToolkit;

class QtScreen final : public Screen {
public:
    explicit QtScreen(const QtToolkit& toolkit) : toolkit_(toolkit) {}
    ~QtScreen() override;
    QtScreen(const QtScreen&) = delete;
    QtScreen& operator=(const QtScreen&) = delete;

    int Width() const override;
    int Height() const override;
    // The window system's work area where it places the windows itself, else Qt's available
    // geometry, which on X11 follows the window manager's _NET_WORKAREA.
    ScreenArea WorkArea() const override;
    Pointer MousePointer() const override { return pointer_; }
    // The hourglass is an application-wide override cursor, taken back by Default.
    void SetMousePointer(Pointer pointer) override;

private:
    const QtToolkit& toolkit_;
    Pointer pointer_ = Pointer::Default;
};

// Built on the QApplication that exists already; it must outlive every form it loads. Where the
// window system places the windows itself (Wayland), `placement` places them, and must outlive the
// toolkit. Where what the toolkit has painted reaches the screen only once the window system has
// handled its requests (X11), `awaitHandled` waits until it has handled every request the
// toolkit's connection has sent; a form's Refresh returns only then.
class QtToolkit final : public Toolkit {
public:
    explicit QtToolkit(winops::WindowPlacement* placement = nullptr, std::function<void()> awaitHandled = {});
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

    std::unique_ptr<Form> Load(const FormLayout& layout) override;
    QtScreen& screen() override { return screen_; }
    QtClipboard& clipboard() override { return clipboard_; }
    int Run() override;
    // Runs `start` once `forecast` has told the frame that the window manager will put around a
    // window (at once where it is settled already), then delivers events as Run does. The answer
    // is awaited in the event loop, which serves everything else meanwhile: the forms that
    // `start` places are laid out with the frame, and nothing blocks.
    int Run(winops::FrameForecast& forecast, const std::function<void()>& start);
    void PostDesktopChange() override;

    // Twips and pixels, converted at the screen's logical dots per inch (Dpi).
    double Dpi() const;
    int ToPixels(int twips) const;
    int ToTwips(int pixels) const;

    // The loaded form whose window has this handle; null if none.
    QtForm* FindByHandle(std::int32_t handle) const;
    int LoadedCount() const;

    // The capture: the form that holds it, if any.
    QtForm* Captured() const { return captured_; }
    bool Capture(QtForm& form);
    void ReleaseCapture();

    // The window manager's frame as last seen around one of the forms, else as the forecast told
    // it (none before either): the outer size of a form that is not yet framed is reckoned with it.
    // Where the window system places the windows, it frames them too, and is asked each time.
    QMargins KnownFrame() const;
    winops::WindowPlacement* Placement() const { return placement_; }
    void NoteFrame(QMargins frame) {
        knownFrame_ = frame;
        frameSeen_ = true;
    }
    // The frame a forecast told, in the window system's pixels; a frame seen around a form wins.
    void NoteFrameForecast(const winops::FrameMargins& frame);
    // Waits until the window system has handled everything the toolkit has sent it, where it
    // must (see the constructor).
    void AwaitHandled() const {
        if (awaitHandled_) awaitHandled_();
    }

    // The native position of the pointer event being handled.
    std::optional<QPoint> EventPosition() const { return eventPosition_; }
    // The native position of the last pointer event handled, or of the one being handled.
    std::optional<QPoint> LastPointerPosition() const { return lastPointerPosition_; }

    // Used by the forms.
    void Forget(QtForm& form);
    void FormUnloaded(QtForm& form);
    // Marks the pointer event whose handler runs while it lives.
    class PointerEventScope {
    public:
        PointerEventScope(QtToolkit& toolkit, QPoint nativePosition);
        ~PointerEventScope();
        PointerEventScope(const PointerEventScope&) = delete;
        PointerEventScope& operator=(const PointerEventScope&) = delete;

    private:
        QtToolkit& toolkit_;
        std::optional<QPoint> outer_;
    };

private:
    winops::WindowPlacement* placement_;
    AccessibleFactory accessibleFactory_;
    QtScreen screen_;
    QtClipboard clipboard_;
    std::vector<QtForm*> forms_;
    QtForm* captured_ = nullptr;
    QEventLoop* runLoop_ = nullptr;
    std::optional<QPoint> eventPosition_;
    std::optional<QPoint> lastPointerPosition_;
    // The context of the desktop changes posted to the event loop: they go with the toolkit.
    QObject posts_;
    bool desktopChangePosted_ = false;
    std::function<void()> awaitHandled_;
    QMargins knownFrame_;
    bool frameSeen_ = false;  // around a form, rather than forecast
    bool quitOnLastWindowClosed_ = true;
    QFont applicationFont_;
};

}  // namespace forms::qt
