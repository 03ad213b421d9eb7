// The Qt forms' controls on Widgets, and the colour, text and picture conversions they share with the form.
#include "forms/qt/qt_controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include "forms/accessibility.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"
#include "winops/control_escape.h"

namespace forms::qt {
namespace {

// 0x00BBGGRR, or a system colour taken from the palette.
QColor ToQColor(Colour colour, const QPalette& palette) {
    if (IsSystemColour(colour)) {
        switch (SystemColourOf(colour)) {
            case SystemColour::Window: return palette.color(QPalette::Base);
            case SystemColour::WindowText: return palette.color(QPalette::Text);
            case SystemColour::ButtonText: return palette.color(QPalette::ButtonText);
            default: return palette.color(QPalette::Button);  // the button face
        }
    }
    // Red is the lowest byte, the reverse of Qt's QRgb: 0x00336699 gives red 0x99, green 0x66 and
    // blue 0x33.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Qt::Alignment ToAlignment(Align align) {
    switch (align) {
        case Align::Right: return Qt::AlignRight | Qt::AlignTop;
        case Align::Centre: return Qt::AlignHCenter | Qt::AlignTop;
        case Align::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

// The length is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Control characters are escaped for display only; callers keep the raw text, as QtLabel does in
// text_.
QString ShownText(std::string_view text) {
    return winops::HasControlCharacters(text) ? FromUtf8(winops::EscapeControlCharacters(text)) : FromUtf8(text);
}

QString ToolTipMarkup(std::string_view text) {
    if (text.empty()) return {};
    // The paragraph tag makes Qt read the tip as rich text, where pre-wrap keeps spaces and line
    // breaks yet still wraps long lines. Escaping comes before the tags are added, so "a<b" shows
    // as written and is not taken for markup.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + ShownText(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

void PaintBackground(QWidget& widget, Colour colour) {
    QPalette palette = widget.palette();
    // System colours are looked up in the application's palette, so colours set on this widget or
    // inherited from its parent do not alter them.
    palette.setColor(QPalette::Window, ToQColor(colour, QGuiApplication::palette()));
    widget.setPalette(palette);
    // Without this a child widget lets its parent show through and the new Window colour is not
    // painted.
    widget.setAutoFillBackground(true);
}

QImage ToImage(const Picture& picture) {
    // The new image's pixels are uninitialised until the loop fills them, so picture.pixels must
    // hold width times height values, row by row from the top.
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) row[x] = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
    }
    return image;
}

// --- Label ---

QtLabel::QtLabel(QtForm& form, const ControlLayout& layout, LabelView* widget)
    : QtControl(layout, widget), form_(form) {
    widget->setText(ShownText(KeptText()));
    widget->setAlignment(ToAlignment(layout.align));
    widget->setFocusPolicy(Qt::NoFocus);
    if (layout.border) {
        widget->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget->setLineWidth(1);
    }
    PaintBackground(*widget, BackColor());
    widget->installEventFilter(this);
}

QtLabel::~QtLabel() {
    if (widget_) widget_->setPressAction(nullptr);  // it runs this label's handler
}

void QtLabel::ShowText() { form_.LabelTextChanged(*this); }

void QtLabel::ApplyText() {
    if (!widget_) return;
    const QString shown = ShownText(KeptText());
    if (widget_->text() != shown) widget_->setText(shown);
}

void QtLabel::ShowToolTip() {
    if (!widget_) return;
    widget_->setToolTip(ToolTipMarkup(KeptToolTip()));
    widget_->setDescription(ShownText(KeptToolTip()));
}

void QtLabel::MouseUpChanged() {
    if (widget_) widget_->setPressAction(HasMouseUp() ? std::function<void()>([this] { Press(); }) : nullptr);
}

void QtLabel::Press() {
    if (!widget_ || !form_.IsLoaded() || !OffersPress(HasMouseUp(), Visible(), Enabled())) return;
    const QPointF middle = QRectF(widget_->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, middle, widget_->mapToGlobal(middle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    RaiseMouseUp(release);
}

void QtLabel::ShowBackColor() {
    if (widget_) PaintBackground(*widget_, BackColor());
}

void QtLabel::RaiseMouseUp(QMouseEvent& event) {
    const QPoint native = (event.globalPosition() * widget_->devicePixelRatioF()).toPoint();
    QtToolkit::PointerEventScope scope(form_.toolkit(), native);
    const QtForm::HandlerScope handler(form_);
    RunMouseUp(form_.ArgsFor(event, *widget_));
}

bool QtLabel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == widget_.data() && HasMouseUp() &&
        form_.IsLoaded()) {
        RaiseMouseUp(static_cast<QMouseEvent&>(*event));
        // The release is consumed only when a handler was there to take it; otherwise the widget
        // gets it as usual.
        return true;
    }
    return false;
}

// --- Button ---

QtButton::QtButton(QtForm& form, const ControlLayout& layout, QPushButton* widget)
    : QtControl(layout, widget), form_(form) {
    widget->setText(FromUtf8(KeptText()));
    widget->setAutoDefault(false);
    widget->setDefault(layout.isDefault);
    QObject::connect(widget, &QAbstractButton::clicked, widget, [this] {
        if (form_.IsLoaded()) RunClick();
    });
}

void QtButton::RunHandler(const std::function<void()>& handler) {
    const QtForm::HandlerScope scope(form_);
    Invoke(handler);
}

void QtButton::ShowText() {
    if (widget_) widget_->setText(FromUtf8(KeptText()));
}

// --- Text box ---

QtTextBox::QtTextBox(const ControlLayout& layout, QLineEdit* widget) : QtControl(layout, widget) {
    widget->setText(FromUtf8(KeptText()));
    QObject::connect(widget, &QLineEdit::textEdited, widget,
                     [this](const QString& text) { Edited(text.toStdString()); });
}

void QtTextBox::ShowText() {
    if (widget_) widget_->setText(FromUtf8(KeptText()));
}

// --- Image box ---

QtImageBox::QtImageBox(const QtToolkit& toolkit, const ControlLayout& layout, QLabel* widget)
    : QtControl(layout, widget), toolkit_(toolkit) {
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QtImageBox::SetPicture(const Picture& picture) {
    if (!widget_) return;
    QPixmap pixmap = QPixmap::fromImage(ToImage(picture));
    const int width = toolkit_.ToPixels(picture.width * kTwipsPerPixel);
    const int height = toolkit_.ToPixels(picture.height * kTwipsPerPixel);
    // A picture already at its target size skips the smooth scaling, which costs time and could
    // blur it.
    if (width != picture.width || height != picture.height)
        pixmap = pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    widget_->setPixmap(pixmap);
    // The widget takes the picture's size, whatever size it had from the layout.
    widget_->resize(width, height);
}

// --- Outline ---

QtOutline::QtOutline(const ControlLayout& layout, OutlineView* widget) : QtControl(layout, widget, widget->Items()) {}

void QtOutline::SetPictures(const OutlinePictures& pictures) {
    if (!widget_) return;
    auto pixmap = [](const Picture& picture) { return QPixmap::fromImage(ToImage(picture)); };
    widget_->SetPictures({pixmap(pictures.plus), pixmap(pictures.minus), pixmap(pictures.leaf),
                          pixmap(pictures.open), pixmap(pictures.closed)});
}

void QtOutline::ItemsChanged() {
    if (widget_) widget_->ItemsChanged();
}

void QtOutline::SelectionChanged() {
    if (widget_) widget_->SelectionChanged();
}

}  // namespace forms::qt
