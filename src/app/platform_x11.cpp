// The X11 platform: Qt on its xcb plugin for the windows, XCB for the window-system operations.
#include "app/platforms.h"

#include <QApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/connection_lost.h"
#include "app/desktop_change_watch.h"
#include "cli/session_messages.h"
#include "forms/qt/qt_input_source.h"
#include "forms/qt/qt_toolkit.h"
#include "winops/x11/x11_connection_lost.h"
#include "winops/x11/x11_frame_forecast.h"
#include "winops/x11/x11_open.h"
#include "winops/x11/xcb_reply.h"

namespace app {
namespace {

// Qt's own connection to the X server, its xcb plugin's; null before the application is made.
xcb_connection_t* QtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether Qt's own connection has broken.
bool QtConnectionBroken() {
    xcb_connection_t* connection = QtConnection();
    return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

// One round trip on Qt's connection: the server has then handled all that Qt painted.
void AwaitQtRequestsHandled() {
    if (xcb_connection_t* connection = QtConnection()) winops::x11::RoundTrip(connection);
}

// When its connection breaks, Qt's xcb plugin warns in English and ends the program with exit code
// 1: its event reader with "The X11 connection broke (error 1). Did the X11 server die?", or, where
// Xlib (which shares the connection) notices first, Xlib's I/O error handler with "The X11
// connection broke: I/O error" before Xlib's own "XIO: fatal IO error". Either warning comes here
// first: once the connection has broken the program says so in its own line instead. Every other
// message is written as Qt's own handler writes it.
void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QtConnectionBroken()) EndForLostConnection(winops::x11::kConnectionLostLine);
    WriteQtMessage(type, context, message);
}

class X11Platform final : public Platform {
public:
    explicit X11Platform(const char* programPath)
        : arguments_(programPath), application_(arguments_.argc, arguments_.argv),
          toolkit_(nullptr, AwaitQtRequestsHandled), input_(toolkit_), ws_(winops::x11::OpenX11WindowSystem(&input_)) {
        if (!ws_) return;
        // The backend's own connection: what the server sends on it is taken in from the event
        // loop; a hang-up shows there too, which also catches a break of this connection alone,
        // which Qt would never report.
        changes_.emplace(*ws_, toolkit_, [this] {
            if (winops::x11::ConnectionBroken(*ws_)) EndForLostConnection(winops::x11::kConnectionLostLine);
        });
    }

    bool Ok() const { return ws_ != nullptr; }
    forms::Toolkit& toolkit() override { return toolkit_; }
    winops::WindowSystem& windowSystem() override { return *ws_; }

    // The windows are placed by their outer corners before the window manager has framed one of
    // them: its frame is asked first, at the first need rather than when the platform opened, so
    // that a manager started just before the program has had its moment to come up.
    int Run(const std::function<void()>& start) override {
        frameForecast_ = winops::x11::AskFrameForecast();
        return toolkit_.Run(*frameForecast_, start);
    }

private:
    // A request written to a server that has just gone fails rather than ending the program.
    winops::x11::BrokenPipeIgnored brokenPipeIgnored_;
    Arguments arguments_;
    QApplication application_;
    QtMessagesHandled qtMessages_{HandleQtMessage};
    std::unique_ptr<winops::FrameForecast> frameForecast_;  // asked by Run, kept while the forms live
    forms::qt::QtToolkit toolkit_;
    forms::qt::QtInputSource input_;
    std::unique_ptr<winops::WindowSystem> ws_;
    std::optional<DesktopChangeWatch> changes_;
};

// Whether an X server answers at `display`.
bool DisplayAnswers(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace

std::unique_ptr<Platform> OpenX11Platform(const char* programPath, const char* display) {
    if (!DisplayAnswers(display)) {
        std::fputs(cli::NoXServerLine(ProgramTexts().name, display).c_str(), stderr);
        return nullptr;
    }
    // The window-system operations name windows by their X ids, so the windows must be Qt's X11 ones.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The program's name; Qt makes it the class part of WM_CLASS ("fensterlot", "FENSTERLOT").
    QCoreApplication::setApplicationName("FENSTERLOT");
    QGuiApplication::setDesktopFileName("fensterlot");
    auto platform = std::make_unique<X11Platform>(programPath);
    if (!platform->Ok()) {
        std::fputs(cli::NoXServerLine(ProgramTexts().name, display).c_str(), stderr);
        return nullptr;
    }
    return platform;
}

}  // namespace app
