// The sway platform: Qt on its Wayland plugin for the windows, sway's IPC for the window tree and
// for placing our windows, and an overlay of our own that takes the pointer during inspection and
// shows the outline.
#include <QApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "app/command_line.h"
#include "app/connection_lost.h"
#include "app/desktop_change_watch.h"
#include "app/platforms.h"
#include "cli/session_messages.h"
#include "forms/qt/qt_pointer_delivery.h"
#include "forms/qt/qt_toolkit.h"
#include "winops/sway/sway_open.h"
#include "winops/sway/sway_placement.h"
#include "winops/sway/sway_socket.h"
#include "winops/wayland/wayland_overlay.h"

namespace app {
namespace {

// The compositor's death breaks Qt's Wayland connection, our overlay's and our IPC connection at
// the same moment, and any of Qt's threads may notice first: qtwayland then warns "The Wayland
// connection broke. Did the Wayland compositor die?" and ends the program with exit code 1. That
// warning comes here first: the program ends with its own line instead. Every other message is
// written as Qt's own handler writes it.
void HandleQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The Wayland connection broke")))
        EndForLostConnection(winops::sway::kSwayConnectionLostLine);
    WriteQtMessage(type, context, message);
}

class SwayPlatform final : public Platform {
public:
    SwayPlatform(const char* programPath, std::unique_ptr<winops::wayland::WaylandOverlay> overlay)
        : arguments_(programPath), application_(arguments_.argc, arguments_.argv),
          placement_(winops::sway::SwayPlacement::Open()), toolkit_(placement_.get()), delivery_(toolkit_),
          overlay_(std::move(overlay)), ws_(winops::sway::OpenSwayWindowSystem(overlay_.get(), &delivery_)) {
        if (!ws_ || !placement_) return;
        // A window of ours waited for comes with a window event.
        placementEvents_ = std::make_unique<QSocketNotifier>(placement_->FileDescriptor(), QSocketNotifier::Read);
        QObject::connect(placementEvents_.get(), &QSocketNotifier::activated, [this] {
            if (!placement_->Dispatch()) placementEvents_->setEnabled(false);
        });
        // The overlay's connection is ours, not Qt's: its events are read as they come. When the
        // compositor has gone, so has sway: the program ends at once, saying so.
        overlayEvents_ = std::make_unique<QSocketNotifier>(overlay_->FileDescriptor(), QSocketNotifier::Read);
        QObject::connect(overlayEvents_.get(), &QSocketNotifier::activated, [this] {
            if (!overlay_->Dispatch()) EndForLostConnection(winops::sway::kSwayConnectionLostLine);
        });
        // The window system's changes reach the windows as on X11; a lost compositor shows on the
        // overlay's connection above, a broken IPC connection (a reply past the bounds among
        // them) here.
        changes_.emplace(*ws_, toolkit_, [this] {
            if (winops::sway::SwayConnectionBroken(*ws_)) EndForLostConnection(winops::sway::SwayLostLine(*ws_));
        });
    }

    bool Ok() const { return ws_ != nullptr && placement_ != nullptr; }
    forms::Toolkit& toolkit() override { return toolkit_; }
    winops::WindowSystem& windowSystem() override { return *ws_; }

private:
    Arguments arguments_;
    QApplication application_;
    QtMessagesHandled qtMessages_{HandleQtMessage};
    std::unique_ptr<winops::sway::SwayPlacement> placement_;
    forms::qt::QtToolkit toolkit_;
    forms::qt::QtPointerDelivery delivery_;
    std::unique_ptr<winops::wayland::WaylandOverlay> overlay_;
    std::unique_ptr<winops::WindowSystem> ws_;  // draws on overlay_, and goes first
    std::unique_ptr<QSocketNotifier> overlayEvents_;
    std::unique_ptr<QSocketNotifier> placementEvents_;
    std::optional<DesktopChangeWatch> changes_;
};

}  // namespace

std::unique_ptr<Platform> OpenSwayPlatform(const char* programPath) {
    auto overlay = winops::wayland::ConnectOverlay();
    if (!overlay) {
        std::fputs("fensterlot: der Wayland-Compositor antwortet nicht, oder er bietet keine Überlagerungsflächen "
                   "(wlr-layer-shell); unterstützt ist sway\n", stderr);
        return nullptr;
    }
    // Our windows are Wayland windows, with the compositor's title bars rather than Qt's own: the
    // position of a control inside the window is then the same for sway and for Qt.
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    QCoreApplication::setApplicationName("FENSTERLOT");
    QGuiApplication::setDesktopFileName("fensterlot");
    auto platform = std::make_unique<SwayPlatform>(programPath, std::move(overlay));
    if (!platform->Ok()) {
        std::fputs(cli::NoSwayLine(ProgramTexts().name, std::getenv("SWAYSOCK"), winops::sway::SwaySocketPath()).c_str(), stderr);
        return nullptr;
    }
    return platform;
}

}  // namespace app
