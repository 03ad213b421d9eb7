// Captured pointer events from the window system, turned into the forms' mouse events.
#include "forms/qt/qt_pointer_delivery.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {
namespace {

// An event at the inside position of the form's widget (logical pixels, as a compositor's layout
// counts them). Its global position is Qt's own for that point, so that the widget maps it back to
// the same place wherever Qt believes the window is (on Wayland a client does not know).
QMouseEvent EventAt(QEvent::Type type, const QWidget& widget, int insideX, int insideY) {
    const QPointF local(insideX, insideY);
    const QPointF global = widget.mapToGlobal(local);
    const Qt::MouseButton button = type == QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton;
    return QMouseEvent(type, local, local, global, button, Qt::NoButton, QGuiApplication::queryKeyboardModifiers());
}

}  // namespace

void QtPointerDelivery::DeliverMove(winops::Hwnd window, int x, int y, int insideX, int insideY) {
    QtForm* form = toolkit_.FindByHandle(window);
    if (form == nullptr || form->Widget() == nullptr) return;
    QMouseEvent event = EventAt(QEvent::MouseMove, *form->Widget(), insideX, insideY);
    form->DeliverMouseMove(event, QPoint(x, y));
}

void QtPointerDelivery::DeliverRelease(winops::Hwnd window, int x, int y, int insideX, int insideY) {
    QtForm* form = toolkit_.FindByHandle(window);
    if (form == nullptr || form->Widget() == nullptr) return;
    QMouseEvent event = EventAt(QEvent::MouseButtonRelease, *form->Widget(), insideX, insideY);
    form->DeliverMouseUp(event, QPoint(x, y), true);
}

}  // namespace forms::qt
