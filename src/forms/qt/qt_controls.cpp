// The Qt forms' controls on Widgets, and the colour, text and picture conversions they share with the form.
#include "forms/qt/qt_controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

#include "forms/qt/outline_model.h"
#include "forms/qt/qt_form.h"
#include "forms/qt/qt_toolkit.h"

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

QtLabel::QtLabel(QtForm& form, const ControlLayout& layout, QLabel* widget)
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

void QtLabel::SetText(std::string_view text) {
    text_ = text;
    if (widget_) widget_->setText(FromUtf8(text_));
    Invoke(change_);
}

void QtLabel::SetBackColor(Colour colour) {
    back_ = colour;
    if (widget_) PaintBackground(*widget_, colour);
}

void QtLabel::RaiseMouseUp(QMouseEvent& event) {
    const QPoint native = (event.globalPosition() * widget_->devicePixelRatioF()).toPoint();
    QtToolkit::PointerEventScope scope(form_.toolkit(), native);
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

QtOutline::QtOutline(const ControlLayout& layout, QTreeView* widget) : QtControl(layout, widget) {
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

void QtOutline::Clear() {
    selected_ = -1;
    model_->Clear();
}

void QtOutline::AddItem(std::string_view text) { model_->Append(text); }

int QtOutline::ListCount() const { return model_->ItemCount(); }

std::string QtOutline::List(int index) const { return InRange(index) ? model_->Items()[index].text : std::string(); }

void QtOutline::SetListIndex(int index) {
    if (index != -1 && !InRange(index)) return;
    selected_ = index;
    if (widget_) widget_->setCurrentIndex(model_->IndexOf(index));
}

int QtOutline::Indent(int index) const { return InRange(index) ? model_->Items()[index].depth : 0; }

void QtOutline::SetIndent(int index, int depth) {
    if (!InRange(index)) return;
    model_->SetDepth(index, depth);
    if (widget_ && selected_ >= 0) widget_->setCurrentIndex(model_->IndexOf(selected_));
}

bool QtOutline::Expanded(int index) const { return InRange(index) && model_->Items()[index].expanded; }

void QtOutline::SetExpanded(int index, bool expanded) {
    if (!InRange(index)) return;
    model_->SetExpandedFlag(index, expanded);
    if (widget_) widget_->setExpanded(model_->IndexOf(index), expanded);
}

void QtOutline::SetPictures(const OutlinePictures& pictures) {
    auto icon = [](const Picture& picture) {
        return picture.width > 0 ? QIcon(QPixmap::fromImage(ToImage(picture))) : QIcon();
    };
    model_->SetIcons(icon(pictures.leaf), icon(pictures.open), icon(pictures.closed));
}

bool QtOutline::InRange(int index) const { return index >= 0 && index < model_->ItemCount(); }

void QtOutline::ApplyExpansion() {
    if (!widget_) return;
    for (int i = 0; i < model_->ItemCount(); ++i)
        if (model_->Items()[i].expanded) widget_->setExpanded(model_->IndexOf(i), true);
}

}  // namespace forms::qt
