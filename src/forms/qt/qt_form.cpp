// The Qt forms' windows: the top-level widget built from a layout, where it stands, where its events go.
#include "forms/qt/qt_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "forms/control_lookup.h"
#include "forms/control_state.h"
#include "forms/qt/caption_fit.h"
#include "forms/qt/key_preview.h"
#include "forms/qt/qt_controls.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {

namespace {

// The top-level window: its mouse and key events go to the form; the frame's close button unloads it.
class FormWidget final : public FormWindow {
public:
    explicit FormWidget(QtForm& form) : form_(form) {
        // Without tracking Qt sends moves only while a button is held, and the form's mouse-move
        // handler would miss plain hovering.
        setMouseTracking(true);
        // Closing the last of these windows must not end the application's event loop.
        setAttribute(Qt::WA_QuitOnClose, false);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override { form_.DeliverMouseMove(*event); }
    void mouseReleaseEvent(QMouseEvent* event) override { form_.DeliverMouseUp(*event); }
    // Qt brings a key here when the child with the focus left it unaccepted. A key that pressed a
    // button ends here; if PressRole returns false, the key goes on to QWidget as usual.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && form_.PressRole(false)) return;
        if (key == Qt::Key_Escape && form_.PressRole(true)) return;
        QWidget::keyPressEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        NoteFrame();
        QWidget::moveEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from closing the window itself, so that hiding, deletion and
        // the end of a modal wait all go through Unload.
        event->ignore();
        form_.Unload();
    }

private:
    void NoteFrame() {
        // All margins are zero while the window is hidden or unframed; noting them would overwrite
        // the frame known from earlier windows.
        const QMargins frame = form_.Frame();
        if (!frame.isNull()) form_.toolkit().NoteFrame(frame);
    }
    QtForm& form_;
};

}  // namespace

QtForm::QtForm(QtToolkit& toolkit, const FormLayout& layout)
    : toolkit_(toolkit), name_(layout.name), caption_(layout.caption) {
    auto* widget = new FormWidget(*this);
    widget_ = widget;
    widget->setWindowTitle(FromUtf8(caption_));
    // A dialog's frame offers only the close command: no minimise, no maximise.
    if (layout.frame == Frame::Dialog)
        widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint);
    widget->setFixedSize(toolkit.ToPixels(layout.insideWidth), toolkit.ToPixels(layout.insideHeight));
    PaintBackground(*widget, layout.back);
    keyPreview_ = new KeyPreview([this](KeyArgs& args) { DeliverKeyDown(args); }, widget);

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const ControlLayout& control : layout.controls) {
        QWidget* made = nullptr;
        std::unique_ptr<Control> wrapper;
        switch (control.kind) {
            case Kind::Label: {
                auto* label = new LabelView(widget);
                made = label;
                wrapper = std::make_unique<QtLabel>(*this, control, label);
                break;
            }
            case Kind::CommandButton: {
                auto* button = new QPushButton(widget);
                made = button;
                wrapper = std::make_unique<QtButton>(*this, control, button);
                focusable.emplace_back(control.tabIndex, button);
                break;
            }
            case Kind::TextBox: {
                auto* edit = new QLineEdit(widget);
                made = edit;
                wrapper = std::make_unique<QtTextBox>(control, edit);
                focusable.emplace_back(control.tabIndex, edit);
                break;
            }
            case Kind::ImageBox: {
                auto* image = new QLabel(widget);
                made = image;
                wrapper = std::make_unique<QtImageBox>(toolkit, control, image);
                break;
            }
            case Kind::Outline: {
                auto* outline = new OutlineView(std::make_shared<OutlineItems>(), widget);
                made = outline;
                wrapper = std::make_unique<QtOutline>(control, outline);
                focusable.emplace_back(control.tabIndex, outline);
                break;
            }
        }
        const PixelRect place = ControlPixels(layout, control, toolkit.Dpi());
        made->setGeometry(place.left, place.top, place.width, place.height);
        controls_.push_back({control.kind, std::move(wrapper), made});
    }
    FitCaptionFont(*widget);
    // Controls later in the layout lie above earlier ones; the buttons lie above everything.
    for (Entry& entry : controls_)
        if (entry.kind == Kind::CommandButton) entry.widget->raise();
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.empty()) focusable.front().second->setFocus();
}

QtForm::~QtForm() {
    if (modalLoop_) modalLoop_->quit();
    if (toolkit_.Captured() == this) toolkit_.ReleaseCapture();
    texts_.Forget();
    controls_.clear();
    delete widget_.data();
    toolkit_.Forget(*this);
}

void QtForm::SetCaption(std::string_view caption) {
    // The caption is kept here as well, so that Caption still answers after the widget is gone.
    caption_ = caption;
    if (widget_) widget_->setWindowTitle(FromUtf8(caption_));
}

void QtForm::SetIcon(const Picture& icon) {
    if (widget_) widget_->SetOwnIcon(QIcon(QPixmap::fromImage(ToImage(icon))));
}

QMargins QtForm::Frame() const {
    if (!widget_ || !widget_->isVisible()) return {};
    const QRect frame = widget_->frameGeometry();
    const QRect inside = widget_->geometry();
    // QRect's right and bottom lie one pixel inside the true edge, but for both rectangles alike,
    // so the differences are exact. With the frame's left at 100 and the inside's at 104, the left
    // margin is 4.
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

QRect QtForm::Outer() const {
    if (!widget_) return {};
    const QMargins frame = Frame();
    if (!frame.isNull()) {
        toolkit_.NoteFrame(frame);
        return widget_->frameGeometry();
    }
    // Not framed (yet): a window manager will most likely put the same frame around it as around
    // the forms before, and the position asked for is the frame's.
    const QMargins known = toolkit_.KnownFrame();
    // A top-level's pos() already counts the frame, so only the size grows: 300 by 200 with
    // margins of 4 left, 30 top, 4 right and 4 bottom gives 308 by 234.
    return {widget_->pos(), widget_->size().grownBy(known)};
}

int QtForm::Left() const { return toolkit_.ToTwips(Outer().x()); }
int QtForm::Top() const { return toolkit_.ToTwips(Outer().y()); }
int QtForm::Width() const { return toolkit_.ToTwips(Outer().width()); }
int QtForm::Height() const { return toolkit_.ToTwips(Outer().height()); }

void QtForm::Move(int left, int top) {
    if (!widget_) return;
    const QPoint to(toolkit_.ToPixels(left), toolkit_.ToPixels(top));
    widget_->move(to);
    placeAt_ = to;
    if (IsShown()) PlaceByWindowSystem();
}

void QtForm::PlaceByWindowSystem() {
    // Where the window system places the windows itself (Qt's move does nothing there), it is
    // asked to put this one where it was last moved to: now if it shows, else once it comes.
    if (winops::WindowPlacement* placement = toolkit_.Placement(); placement && placeAt_)
        placement->Place(caption_, placeAt_->x(), placeAt_->y());
}

void QtForm::Show(bool modal) {
    if (!loaded_ || !widget_) return;
    const bool coming = !widget_->isVisible();
    if (!modal) {
        widget_->show();
        PreviewKeys();
        if (coming) PlaceByWindowSystem();
        return;
    }
    widget_->setWindowModality(Qt::ApplicationModal);
    widget_->show();
    PreviewKeys();
    if (coming) PlaceByWindowSystem();
    widget_->activateWindow();
    if (modalLoop_) return;  // already waiting for this window further out
    QEventLoop loop;
    modalLoop_ = &loop;
    const std::weak_ptr<int> alive = alive_;
    loop.exec(QEventLoop::DialogExec);
    if (!alive.expired()) modalLoop_ = nullptr;  // its owner may have dropped the form meanwhile
}

bool QtForm::IsShown() const { return loaded_ && widget_ && widget_->isVisible(); }

void QtForm::Unload() {
    if (!loaded_) return;
    // The flag falls first, so that a second Unload, or an event delivered during the steps below,
    // finds the form unloaded and returns at once. The controls and their kept texts live on until
    // the form is destroyed.
    loaded_ = false;
    if (toolkit_.Captured() == this) toolkit_.ReleaseCapture();
    if (widget_) {
        widget_->hide();
        // A handler of one of its controls may be running: the widget goes once it has returned.
        widget_->deleteLater();
    }
    // This only marks the loop to end; the modal Show returns after the handler now running has
    // unwound.
    if (modalLoop_) modalLoop_->quit();
    toolkit_.FormUnloaded(*this);
}

std::int32_t QtForm::WindowHandle() const {
    // winId() creates the native window if there is none yet, so asking for the handle works
    // before the first Show. It is 0 once the widget is gone.
    return widget_ ? static_cast<std::int32_t>(widget_->winId()) : 0;
}

void QtForm::LabelTextChanged(QtLabel& label) {
    if (!texts_.Changed(label) || applyPosted_ || !widget_) return;
    applyPosted_ = true;
    // The widget is the call's context: gone with the form, the call is dropped.
    QMetaObject::invokeMethod(
        widget_.data(),
        [this] {
            applyPosted_ = false;
            texts_.ShowAll();
        },
        Qt::QueuedConnection);
}

void QtForm::Refresh() {
    texts_.ShowAll();
    if (!widget_ || !widget_->isVisible()) return;
    // Only what waits to be painted: the controls whose look changed have asked for it with
    // update(), and the top-level's pending update request paints them and flushes its backing
    // store to the server now. A control that did not change is not painted again.
    QCoreApplication::sendPostedEvents(widget_.data(), QEvent::UpdateRequest);
    // The window system has handled all that was painted.
    toolkit_.AwaitHandled();
}

QtForm::Entry& QtForm::Find(std::string_view name, Kind kind) { return FindControl(controls_, name_, name, kind); }

// This cast and those below rely on the entry having the kind asked for; the constructor stores
// each kind with its matching wrapper class.
Label& QtForm::label(std::string_view name) { return static_cast<Label&>(*Find(name, Kind::Label).control); }
CommandButton& QtForm::button(std::string_view name) {
    return static_cast<CommandButton&>(*Find(name, Kind::CommandButton).control);
}
TextBox& QtForm::textBox(std::string_view name) {
    return static_cast<TextBox&>(*Find(name, Kind::TextBox).control);
}
ImageBox& QtForm::image(std::string_view name) {
    return static_cast<ImageBox&>(*Find(name, Kind::ImageBox).control);
}
Outline& QtForm::outline(std::string_view name) {
    return static_cast<Outline&>(*Find(name, Kind::Outline).control);
}

QWidget* QtForm::ControlWidget(std::string_view name) const {
    // Entries keep raw widget pointers that outlive the widgets, so widget_ is checked before one
    // is handed out.
    for (const Entry& entry : controls_)
        if (entry.control->Name() == name) return widget_ ? entry.widget : nullptr;
    return nullptr;
}

MouseArgs QtForm::ArgsFor(const QMouseEvent& event, const QWidget& over) const {
    MouseArgs args;
    // A move event names no button of its own, so the buttons held are taken instead: dragging
    // with the right one gives kRightButton.
    const Qt::MouseButton button = event.button() != Qt::NoButton ? event.button() : Qt::MouseButton(int(event.buttons()));
    args.button = button == Qt::RightButton    ? MouseArgs::kRightButton
                  : button == Qt::MiddleButton ? MouseArgs::kMiddleButton
                                               : MouseArgs::kLeftButton;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The keys are combined as bits: Shift and Ctrl together give kShiftKey | kCtrlKey.
    args.shift = (modifiers & Qt::ShiftModifier ? MouseArgs::kShiftKey : 0) |
                 (modifiers & Qt::ControlModifier ? MouseArgs::kCtrlKey : 0) |
                 (modifiers & Qt::AltModifier ? MouseArgs::kAltKey : 0);
    // Going through the global position lets the same event be told relative to the form or to a
    // control, whichever widget received it. Coordinates can be negative or beyond the widget's
    // size during a capture.
    const QPoint local = over.mapFromGlobal(event.globalPosition().toPoint());
    args.x = toolkit_.ToTwips(local.x());
    args.y = toolkit_.ToTwips(local.y());
    return args;
}

void QtForm::DeliverMouseMove(QMouseEvent& event, std::optional<QPoint> screen) {
    if (!loaded_ || !widget_) return;
    // Qt's global position is in device-independent pixels. It is scaled before rounding, so that
    // fractions count: at a ratio of 2, (100.5, 40) becomes (201, 80).
    const QPoint native = screen.value_or((event.globalPosition() * widget_->devicePixelRatioF()).toPoint());
    QtToolkit::PointerEventScope scope(toolkit_, native);
    // Declared after the pointer scope and so ended before it: the waiting label texts are applied
    // while the pointer position is still in place.
    const HandlerScope handler(*this);
    Invoke(mouseMove_, ArgsFor(event, *widget_));
}

void QtForm::DeliverMouseUp(QMouseEvent& event, std::optional<QPoint> screen, bool captured) {
    if (!loaded_ || !widget_) return;
    if (captured || toolkit_.Captured() == this) {
        // The grab sends every release here: one over a label with a handler is the label's.
        QWidget* under = widget_->childAt(widget_->mapFromGlobal(event.globalPosition().toPoint()));
        // childAt gives the innermost widget, so the walk goes up through the parents until one is
        // a label's widget, and stops at the form's own.
        for (; under != nullptr && under != widget_.data(); under = under->parentWidget()) {
            for (Entry& entry : controls_) {
                if (entry.widget != under || entry.kind != Kind::Label) continue;
                auto& label = static_cast<QtLabel&>(*entry.control);
                // A label that cannot take the release is passed over, and the form's own handler
                // gets it if no other label does.
                if (!label.HasMouseUp() || !label.Visible() || !label.Enabled()) continue;
                label.RaiseMouseUp(event);
                return;
            }
        }
    }
    const QPoint native = screen.value_or((event.globalPosition() * widget_->devicePixelRatioF()).toPoint());
    QtToolkit::PointerEventScope scope(toolkit_, native);
    const HandlerScope handler(*this);
    Invoke(mouseUp_, ArgsFor(event, *widget_));
}

void QtForm::PreviewKeys() {
    // The native window exists once the widget is shown; a second install only moves the filter.
    if (QWindow* native = widget_ ? widget_->windowHandle() : nullptr) native->installEventFilter(keyPreview_);
}

// Invoke passes its arguments as const, but this handler takes args by reference and may change
// them for the caller, so the call is written out here.
void QtForm::DeliverKeyDown(KeyArgs& args) {
    if (!loaded_ || !keyDown_) return;
    const HandlerScope handler(*this);
    auto copy = keyDown_;  // a handler may replace itself
    copy(args);
}

void QtForm::DeliverDesktopChange() {
    if (!loaded_ || !desktopChange_) return;
    const HandlerScope handler(*this);
    auto copy = desktopChange_;  // a handler may replace itself
    copy();
}

bool QtForm::PressRole(bool cancel) { return loaded_ && PressRoleButton(controls_, cancel); }

}  // namespace forms::qt
