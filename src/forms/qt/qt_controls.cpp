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

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString ShownText(std::string_view text) {
    return winops::HasControlCharacters(text) ? FromUtf8(winops::EscapeControlCharacters(text)) : FromUtf8(text);
}

QString ToolTipMarkup(std::string_view text) {
    if (text.empty()) return {};
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + ShownText(text).toHtmlEscaped() +
           QStringLiteral("</p>");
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

// --- Label ---

QtLabel::QtLabel(QtForm& form, const ControlLayout& layout, LabelView* widget)
    : QtControl(layout, widget), form_(form), text_(layout.text), back_(layout.back) {
    widget->setText(ShownText(text_));
    widget->setAlignment(ToAlignment(layout.align));
    widget->setFocusPolicy(Qt::NoFocus);
    if (layout.border) {
        widget->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget->setLineWidth(1);
    }
    PaintBackground(*widget, back_);
    widget->installEventFilter(this);
}

QtLabel::~QtLabel() {
    if (widget_) widget_->setPressAction(nullptr);  // it runs this label's handler
}

void QtLabel::SetText(std::string_view text) {
    text_ = text;
    form_.LabelTextChanged(*this);
    Invoke(change_);
}

void QtLabel::ApplyText() {
    if (!widget_) return;
    const QString shown = ShownText(text_);
    if (widget_->text() != shown) widget_->setText(shown);
}

void QtLabel::SetToolTipText(std::string_view text) {
    if (text == toolTip_) return;
    toolTip_ = text;
    if (!widget_) return;
    widget_->setToolTip(ToolTipMarkup(toolTip_));
    widget_->setDescription(ShownText(toolTip_));
}

void QtLabel::OnMouseUp(std::function<void(const MouseArgs&)> handler) {
    mouseUp_ = std::move(handler);
    if (widget_) widget_->setPressAction(mouseUp_ ? std::function<void()>([this] { Press(); }) : nullptr);
}

void QtLabel::Press() {
    if (!widget_ || !form_.IsLoaded() || !OffersPress(HasMouseUp(), Visible(), Enabled())) return;
    const QPointF middle = QRectF(widget_->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, middle, widget_->mapToGlobal(middle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    RaiseMouseUp(release);
}

void QtLabel::SetBackColor(Colour colour) {
    back_ = colour;
    if (widget_) PaintBackground(*widget_, colour);
}

void QtLabel::RaiseMouseUp(QMouseEvent& event) {
    const QPoint native = (event.globalPosition() * widget_->devicePixelRatioF()).toPoint();
    QtToolkit::PointerEventScope scope(form_.toolkit(), native);
    const QtForm::HandlerScope handler(form_);
    Invoke(mouseUp_, form_.ArgsFor(event, *widget_));
}

bool QtLabel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == widget_.data() && HasMouseUp() &&
        form_.IsLoaded()) {
        RaiseMouseUp(static_cast<QMouseEvent&>(*event));
        return true;
    }
    return false;
}

// --- Button ---

QtButton::QtButton(QtForm& form, const ControlLayout& layout, QPushButton* widget)
    : QtControl(layout, widget), form_(form), text_(layout.text), isDefault_(layout.isDefault),
      isCancel_(layout.isCancel) {
    widget->setText(FromUtf8(text_));
    widget->setAutoDefault(false);
    widget->setDefault(layout.isDefault);
    QObject::connect(widget, &QAbstractButton::clicked, widget, [this] {
        if (form_.IsLoaded()) RunClick();
    });
}

void QtButton::RunClick() {
    const QtForm::HandlerScope handler(form_);
    Invoke(click_);
}

void QtButton::SetText(std::string_view text) {
    text_ = text;
    if (widget_) widget_->setText(FromUtf8(text_));
}

// --- Text box ---

QtTextBox::QtTextBox(const ControlLayout& layout, QLineEdit* widget) : QtControl(layout, widget), text_(layout.text) {
    widget->setText(FromUtf8(text_));
    QObject::connect(widget, &QLineEdit::textEdited, widget, [this](const QString& text) {
        text_ = text.toStdString();
        Invoke(change_);
    });
}

void QtTextBox::SetText(std::string_view text) {
    text_ = text;
    if (widget_) widget_->setText(FromUtf8(text_));
    Invoke(change_);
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
    if (width != picture.width || height != picture.height)
        pixmap = pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    widget_->setPixmap(pixmap);
    widget_->resize(width, height);
}

// --- Outline ---

QtOutline::QtOutline(const ControlLayout& layout, OutlineView* widget)
    : QtControl(layout, widget), items_(widget->Items()) {}

void QtOutline::Clear() {
    items_->Clear();
    Changed();
}

void QtOutline::AddItem(std::string_view text) {
    items_->Append(text);
    Changed();
}

std::string QtOutline::List(int index) const {
    return items_->Contains(index) ? std::string(items_->Text(index)) : std::string();
}

void QtOutline::SetListIndex(int index) {
    if (index != -1 && !items_->Contains(index)) return;
    items_->Select(index);
    if (widget_) widget_->SelectionChanged();
}

int QtOutline::Indent(int index) const { return items_->Contains(index) ? items_->Depth(index) : 0; }

void QtOutline::SetIndent(int index, int depth) {
    if (!items_->Contains(index)) return;
    items_->SetDepth(index, depth);
    Changed();
}

bool QtOutline::Expanded(int index) const { return items_->Contains(index) && items_->Expanded(index); }

void QtOutline::SetExpanded(int index, bool expanded) {
    if (!items_->Contains(index)) return;
    items_->SetExpanded(index, expanded);
    Changed();
}

void QtOutline::SetPictures(const OutlinePictures& pictures) {
    if (!widget_) return;
    auto pixmap = [](const Picture& picture) { return QPixmap::fromImage(ToImage(picture)); };
    widget_->SetPictures({pixmap(pictures.plus), pixmap(pictures.minus), pixmap(pictures.leaf),
                          pixmap(pictures.open), pixmap(pictures.closed)});
}

void QtOutline::Changed() {
    if (widget_) widget_->ItemsChanged();
}

}  // namespace forms::qt
