// The window system's changes taken in from Qt's event loop and handed to the windows as a desktop change.
#include "app/desktop_change_watch.h"

#include <QAbstractEventDispatcher>
#include <QObject>

#include <utility>

namespace app {

DesktopChangeWatch::DesktopChangeWatch(winops::WindowSystem& ws, forms::Toolkit& toolkit,
                                       std::function<void()> checkBroken)
    : ws_(ws), toolkit_(toolkit), checkBroken_(std::move(checkBroken)) {
    if (const int descriptor = ws_.EventDescriptor(); descriptor >= 0) {
        readable_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] { TakeIn(); });
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        aboutToBlock_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { TakeIn(); });
}

DesktopChangeWatch::~DesktopChangeWatch() { QObject::disconnect(aboutToBlock_); }

void DesktopChangeWatch::TakeIn() {
    if (!ws_.TakeChanges().empty()) toolkit_.PostDesktopChange();
    checkBroken_();
}

}  // namespace app
