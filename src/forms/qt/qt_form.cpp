// The Qt forms' windows and controls: labels, buttons, text box, image box and outline on Widgets.
#include "forms/qt/qt_form.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/qt/outline_model.h"
#include "forms/qt/qt_toolkit.h"

namespace forms::qt {

namespace {

// Runs a copy of the handler, so that a handler that replaces itself does not destroy what runs.
template <class F, class... Args>
void Invoke(const F& handler, const Args&... args) {
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// 0x00BBGGRR, or a system colour (high bit set) taken from the palette.
QColor ToQColor(Colour colour, const QPalette& palette) {
    if (colour & 0x80000000u) {
        switch (colour & 0xFF) {
            case 0x05: return palette.color(QPalette::Base);
            case 0x08: return palette.color(QPalette::Text);
            case 0x12: return palette.color(QPalette::ButtonText);
            default: return palette.color(QPalette::Button);  // 0x0F, the button face
        }
    }
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void PaintBackground(QWidget& widget, Colour colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ToQColor(colour, QGuiApplication::palette()));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QImage ToImage(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) row[x] = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    }
    return image;
}

Qt::Alignment ToAlignment(Align align) {
    switch (align) {
        case Align::Right: return Qt::AlignRight | Qt::AlignTop;
        case Align::Centre: return Qt::AlignHCenter | Qt::AlignTop;
        case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// Name, visibility and enabled state, kept here so that they answer after the window is gone.
template <class Base, class W>
class QtControl : public Base {
public:
    QtControl(const ControlLayout& layout, W* widget)
        : name_(layout.name), visible_(layout.visible), enabled_(layout.enabled), widget_(widget) {
        widget->setVisible(layout.visible);
        widget->setEnabled(layout.enabled);
    }
    std::string_view Name() const override { return name_; }
    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override {
        visible_ = visible;
        if (widget_) widget_->setVisible(visible);
    }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override {
        enabled_ = enabled;
        if (widget_) widget_->setEnabled(enabled);
    }

protected:
    std::string name_;
    bool visible_;
    bool enabled_;
    QPointer<W> widget_;
};

class QtLabel final : public QtControl<Label, QLabel>, public QObject {
public:
    QtLabel(QtForm& form, const ControlLayout& layout, QLabel* widget)
        : QtControl(layout, widget), form_(form), text_(layout.text), back_(layout.back) {
        widget->setTextFormat(Qt::PlainText);
        widget->setText(FromUtf8(text_));
        widget->setAlignment(ToAlignment(layout.align));
        widget->setFocusPolicy(Qt::NoFocus);
        if (layout.border) {
            widget->setFrameStyle(QFrame::Box | QFrame::Plain);
            widget->setLineWidth(1);
        }
        PaintBackground(*widget, back_);
        widget->installEventFilter(this);
    }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        text_ = text;
        if (widget_) widget_->setText(FromUtf8(text_));
        Invoke(change_);
    }
    Colour BackColor() const override { return back_; }
    void SetBackColor(Colour colour) override {
        back_ = colour;
        if (widget_) PaintBackground(*widget_, colour);
    }
    void OnChange(std::function<void()> handler) override { change_ = std::move(handler); }
    void OnMouseUp(std::function<void(const MouseArgs&)> handler) override { mouseUp_ = std::move(handler); }

    bool HasMouseUp() const { return static_cast<bool>(mouseUp_); }
    void RaiseMouseUp(QMouseEvent& event) {
        const QPoint native = (event.globalPosition() * widget_->devicePixelRatioF()).toPoint();
        QtToolkit::PointerEventScope scope(form_.toolkit(), native);
        Invoke(mouseUp_, form_.ArgsFor(event, *widget_));
    }

protected:
    // A release of a button pressed over the label, while no capture routes it elsewhere.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && watched == widget_.data() && HasMouseUp() &&
            form_.IsLoaded()) {
            RaiseMouseUp(static_cast<QMouseEvent&>(*event));
            return true;
        }
        return false;
    }

private:
    QtForm& form_;
    std::string text_;
    Colour back_;
    std::function<void()> change_;
    std::function<void(const MouseArgs&)> mouseUp_;
};

class QtButton final : public QtControl<CommandButton, QPushButton> {
public:
    QtButton(QtForm& form, const ControlLayout& layout, QPushButton* widget)
        : QtControl(layout, widget), form_(form), text_(layout.text), isDefault_(layout.isDefault),
          isCancel_(layout.isCancel) {
        widget->setText(FromUtf8(text_));
        widget->setAutoDefault(false);
        widget->setDefault(layout.isDefault);
        QObject::connect(widget, &QAbstractButton::clicked, widget, [this] {
            if (form_.IsLoaded()) RunClick();
        });
    }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        text_ = text;
        if (widget_) widget_->setText(FromUtf8(text_));
    }
    void SetValue(bool pressed) override {
        if (pressed) RunClick();
    }
    void OnClick(std::function<void()> handler) override { click_ = std::move(handler); }

    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    void RunClick() { Invoke(click_); }

private:
    QtForm& form_;
    std::string text_;
    bool isDefault_;
    bool isCancel_;
    std::function<void()> click_;
};

class QtTextBox final : public QtControl<TextBox, QLineEdit> {
public:
    QtTextBox(const ControlLayout& layout, QLineEdit* widget) : QtControl(layout, widget), text_(layout.text) {
        widget->setText(FromUtf8(text_));
        QObject::connect(widget, &QLineEdit::textEdited, widget, [this](const QString& text) {
            text_ = text.toStdString();
            Invoke(change_);
        });
    }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override {
        text_ = text;
        if (widget_) widget_->setText(FromUtf8(text_));
        Invoke(change_);
    }
    void OnChange(std::function<void()> handler) override { change_ = std::move(handler); }

private:
    std::string text_;
    std::function<void()> change_;
};

class QtImageBox final : public QtControl<ImageBox, QLabel> {
public:
    QtImageBox(const QtToolkit& toolkit, const ControlLayout& layout, QLabel* widget)
        : QtControl(layout, widget), toolkit_(toolkit) {
        widget->setFocusPolicy(Qt::NoFocus);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // At its own size: one picture pixel is one pixel at 96 dpi, scaled with the screen's DPI.
    void SetPicture(const Picture& picture) override {
        if (!widget_) return;
        QPixmap pixmap = QPixmap::fromImage(ToImage(picture));
        const int width = toolkit_.ToPixels(picture.width * kTwipsPerPixel);
        const int height = toolkit_.ToPixels(picture.height * kTwipsPerPixel);
        if (width != picture.width || height != picture.height)
            pixmap = pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        widget_->setPixmap(pixmap);
        widget_->resize(width, height);
    }

private:
    const QtToolkit& toolkit_;
};

class QtOutline final : public QtControl<Outline, QTreeView> {
public:
    QtOutline(const ControlLayout& layout, QTreeView* widget) : QtControl(layout, widget) {
        model_ = new OutlineModel;
        model_->setParent(widget);
        widget->setModel(model_);
        widget->setHeaderHidden(true);
        widget->setSelectionMode(QAbstractItemView::SingleSelection);
        widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        widget->setUniformRowHeights(true);
        QObject::connect(widget, &QTreeView::expanded, widget,
                         [this](const QModelIndex& at) { model_->SetExpandedFlag(OutlineModel::ItemOf(at), true); });
        QObject::connect(widget, &QTreeView::collapsed, widget,
                         [this](const QModelIndex& at) { model_->SetExpandedFlag(OutlineModel::ItemOf(at), false); });
        QObject::connect(widget->selectionModel(), &QItemSelectionModel::currentChanged, widget,
                         [this](const QModelIndex& current) { selected_ = OutlineModel::ItemOf(current); });
        QObject::connect(model_, &QAbstractItemModel::modelReset, widget, [this] { ApplyExpansion(); });
    }

    void Clear() override {
        selected_ = -1;
        model_->Clear();
    }
    void AddItem(std::string_view text) override { model_->Append(text); }
    int ListCount() const override { return model_->ItemCount(); }
    std::string List(int index) const override { return InRange(index) ? model_->Items()[index].text : std::string(); }
    int ListIndex() const override { return selected_; }
    void SetListIndex(int index) override {
        if (index != -1 && !InRange(index)) return;
        selected_ = index;
        if (widget_) widget_->setCurrentIndex(model_->IndexOf(index));
    }
    int Indent(int index) const override { return InRange(index) ? model_->Items()[index].depth : 0; }
    void SetIndent(int index, int depth) override {
        if (!InRange(index)) return;
        model_->SetDepth(index, depth);
        if (widget_ && selected_ >= 0) widget_->setCurrentIndex(model_->IndexOf(selected_));
    }
    bool Expanded(int index) const override { return InRange(index) && model_->Items()[index].expanded; }
    void SetExpanded(int index, bool expanded) override {
        if (!InRange(index)) return;
        model_->SetExpandedFlag(index, expanded);
        if (widget_) widget_->setExpanded(model_->IndexOf(index), expanded);
    }
    void SetPictures(const OutlinePictures& pictures) override {
        auto icon = [](const Picture& picture) {
            return picture.width > 0 ? QIcon(QPixmap::fromImage(ToImage(picture))) : QIcon();
        };
        model_->SetIcons(icon(pictures.leaf), icon(pictures.open), icon(pictures.closed));
    }

private:
    bool InRange(int index) const { return index >= 0 && index < model_->ItemCount(); }
    // After the tree is rebuilt the view has forgotten its expansion: give it back from the items.
    void ApplyExpansion() {
        if (!widget_) return;
        for (int i = 0; i < model_->ItemCount(); ++i)
            if (model_->Items()[i].expanded) widget_->setExpanded(model_->IndexOf(i), true);
    }
    OutlineModel* model_;  // owned by the view
    int selected_ = -1;
};

// The top-level window: its mouse and key events go to the form; the frame's close button unloads it.
class FormWidget final : public QWidget {
public:
    explicit FormWidget(QtForm& form) : form_(form) {
        setMouseTracking(true);
        setAttribute(Qt::WA_QuitOnClose, false);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override { form_.DeliverMouseMove(*event); }
    void mouseReleaseEvent(QMouseEvent* event) override { form_.DeliverMouseUp(*event); }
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
        event->ignore();
        form_.Unload();
    }

private:
    void NoteFrame() {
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
    widget->setFixedSize(toolkit.ToPixels(layout.insideWidth), toolkit.ToPixels(layout.insideHeight));
    PaintBackground(*widget, layout.back);

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const ControlLayout& control : layout.controls) {
        QWidget* made = nullptr;
        std::unique_ptr<Control> wrapper;
        switch (control.kind) {
            case Kind::Label: {
                auto* label = new QLabel(widget);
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
                auto* tree = new QTreeView(widget);
                made = tree;
                wrapper = std::make_unique<QtOutline>(control, tree);
                focusable.emplace_back(control.tabIndex, tree);
                break;
            }
        }
        made->setGeometry(toolkit.ToPixels(control.left), toolkit.ToPixels(control.top),
                          toolkit.ToPixels(control.width), toolkit.ToPixels(control.height));
        controls_.push_back({control.kind, std::move(wrapper), made});
    }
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
    controls_.clear();
    delete widget_.data();
    toolkit_.Forget(*this);
}

void QtForm::SetCaption(std::string_view caption) {
    caption_ = caption;
    if (widget_) widget_->setWindowTitle(FromUtf8(caption_));
}

void QtForm::SetIcon(const Picture& icon) {
    if (widget_) widget_->setWindowIcon(QIcon(QPixmap::fromImage(ToImage(icon))));
}

QMargins QtForm::Frame() const {
    if (!widget_ || !widget_->isVisible()) return {};
    const QRect frame = widget_->frameGeometry();
    const QRect inside = widget_->geometry();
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
}

void QtForm::Show(bool modal) {
    if (!loaded_ || !widget_) return;
    if (!modal) {
        widget_->show();
        return;
    }
    widget_->setWindowModality(Qt::ApplicationModal);
    widget_->show();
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
    loaded_ = false;
    if (toolkit_.Captured() == this) toolkit_.ReleaseCapture();
    if (widget_) {
        widget_->hide();
        // A handler of one of its controls may be running: the widget goes once it has returned.
        widget_->deleteLater();
    }
    if (modalLoop_) modalLoop_->quit();
    toolkit_.FormUnloaded(*this);
}

std::int32_t QtForm::WindowHandle() const {
    return widget_ ? static_cast<std::int32_t>(widget_->winId()) : 0;
}

void QtForm::Refresh() {
    if (!widget_ || !widget_->isVisible()) return;
    widget_->repaint();
    // A round trip on Qt's own connection: the server has handled all that was painted.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

QtForm::Entry& QtForm::Find(std::string_view name, Kind kind) {
    for (Entry& entry : controls_) {
        if (entry.control->Name() != name) continue;
        if (entry.kind == kind) return entry;
        break;
    }
    std::fprintf(stderr, "forms: %s has no control %.*s of the kind asked for\n", name_.c_str(),
                 static_cast<int>(name.size()), name.data());
    std::abort();
}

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
    for (const Entry& entry : controls_)
        if (entry.control->Name() == name) return widget_ ? entry.widget : nullptr;
    return nullptr;
}

MouseArgs QtForm::ArgsFor(const QMouseEvent& event, const QWidget& over) const {
    MouseArgs args;
    const Qt::MouseButton button = event.button() != Qt::NoButton ? event.button() : Qt::MouseButton(int(event.buttons()));
    args.button = button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 1;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    args.shift = (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                 (modifiers & Qt::AltModifier ? 4 : 0);
    const QPoint local = over.mapFromGlobal(event.globalPosition().toPoint());
    args.x = toolkit_.ToTwips(local.x());
    args.y = toolkit_.ToTwips(local.y());
    return args;
}

void QtForm::DeliverMouseMove(QMouseEvent& event) {
    if (!loaded_ || !widget_) return;
    const QPoint native = (event.globalPosition() * widget_->devicePixelRatioF()).toPoint();
    QtToolkit::PointerEventScope scope(toolkit_, native);
    Invoke(mouseMove_, ArgsFor(event, *widget_));
}

void QtForm::DeliverMouseUp(QMouseEvent& event) {
    if (!loaded_ || !widget_) return;
    if (toolkit_.Captured() == this) {
        // The grab sends every release here: one over a label with a handler is the label's.
        QWidget* under = widget_->childAt(widget_->mapFromGlobal(event.globalPosition().toPoint()));
        for (; under != nullptr && under != widget_.data(); under = under->parentWidget()) {
            for (Entry& entry : controls_) {
                if (entry.widget != under || entry.kind != Kind::Label) continue;
                auto& label = static_cast<QtLabel&>(*entry.control);
                if (!label.HasMouseUp() || !label.Visible() || !label.Enabled()) continue;
                label.RaiseMouseUp(event);
                return;
            }
        }
    }
    const QPoint native = (event.globalPosition() * widget_->devicePixelRatioF()).toPoint();
    QtToolkit::PointerEventScope scope(toolkit_, native);
    Invoke(mouseUp_, ArgsFor(event, *widget_));
}

bool QtForm::PressRole(bool cancel) {
    if (!loaded_) return false;
    for (Entry& entry : controls_) {
        if (entry.kind != Kind::CommandButton) continue;
        auto& button = static_cast<QtButton&>(*entry.control);
        if (!(cancel ? button.IsCancel() : button.IsDefault())) continue;
        if (!button.Enabled() || !button.Visible()) return false;
        button.RunClick();
        return true;
    }
    return false;
}

}  // namespace forms::qt
