// The X11 platform: Qt on its xcb plugin for the windows, XCB for the window-system operations.
#include "app/platform.h"

#include <QApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "forms/qt/qt_input_source.h"
#include "forms/qt/qt_toolkit.h"
#include "winops/x11/x11_open.h"

namespace app {
namespace {

// Qt keeps references to argc and argv for the application's whole life.
struct Arguments {
    explicit Arguments(const char* programPath) : path(programPath ? programPath : "fensterlot") {}
    std::string path;
    int argc = 1;
    char* argv[2] = {path.data(), nullptr};
};

class X11Platform final : public Platform {
public:
    explicit X11Platform(const char* programPath)
        : arguments_(programPath), application_(arguments_.argc, arguments_.argv), input_(toolkit_),
          ws_(winops::x11::OpenX11WindowSystem(&input_)) {}

    bool Ok() const { return ws_ != nullptr; }
    forms::Toolkit& toolkit() override { return toolkit_; }
    winops::WindowSystem& windowSystem() override { return *ws_; }

private:
    Arguments arguments_;
    QApplication application_;
    forms::qt::QtToolkit toolkit_;
    forms::qt::QtInputSource input_;
    std::unique_ptr<winops::WindowSystem> ws_;
};

// Whether an X server answers at `display`.
bool DisplayAnswers(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

}  // namespace

std::unique_ptr<Platform> OpenPlatform(const char* programPath) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs("fensterlot: keine X-Anzeige gesetzt (DISPLAY ist leer); in einer grafischen Sitzung starten, "
                   "oder mit einem X-Server, z. B. \"Xvfb :1 & DISPLAY=:1 fensterlot\"\n", stderr);
        return nullptr;
    }
    if (!DisplayAnswers(display)) {
        std::fprintf(stderr, "fensterlot: die X-Anzeige %s antwortet nicht; läuft dort ein X-Server, und ist der "
                     "Zugriff erlaubt (xhost, XAUTHORITY)?\n", display);
        return nullptr;
    }
    // The window-system operations name windows by their X ids, so the windows must be Qt's X11 ones.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The program's name; Qt makes it the class part of WM_CLASS ("fensterlot", "FENSTERLOT").
    QCoreApplication::setApplicationName("FENSTERLOT");
    QGuiApplication::setDesktopFileName("fensterlot");
    auto platform = std::make_unique<X11Platform>(programPath);
    if (!platform->Ok()) {
        std::fprintf(stderr, "fensterlot: keine Verbindung zur X-Anzeige %s\n", display);
        return nullptr;
    }
    return platform;
}

}  // namespace app
