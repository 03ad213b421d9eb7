// The Qt forms' controls: label, button, text box, image box and outline, each over its widget.
#pragma once

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "forms/control_state.h"
#include "forms/waiting_label_texts.h"
#include "forms/forms.h"
#include "forms/outline_state.h"
#include "forms/qt/label_view.h"
#include "forms/qt/outline_view.h"

class QEvent;
class QMouseEvent;

namespace forms::qt {

class QtForm;
class QtToolkit;

// What the form shares with its controls: texts, backgrounds and pictures on Qt's terms.
QString FromUtf8(std::string_view text);
// A text as a widget shows it: control characters, which would break a line or show as nothing,
// written as visible escapes.
QString ShownText(std::string_view text);
// A tooltip's text for a plain `text`: QToolTip takes markup for rich text wherever
// Qt::mightBeRichText says so, so the text goes as markup of its own, each character escaped and
// every blank kept, the control characters written as ShownText does. Empty for an empty text.
QString ToolTipMarkup(std::string_view text);
void PaintBackground(QWidget& widget, Colour colour);
QImage ToImage(const Picture& picture);

// A control's state (see ControlState) shown on its widget, which may go before the control.
template <class State, class W>
class QtControl : public State {
public:
    // Whatever follows the widget goes to the state, as for an outline its items.
    template <class... More>
    QtControl(const ControlLayout& layout, W* widget, More&&... more)
        : State(layout, std::forward<More>(more)...), widget_(widget) {
        widget->setVisible(layout.visible);
        widget->setEnabled(layout.enabled);
    }

protected:
    void ShowVisible() override {
        if (widget_) widget_->setVisible(this->Visible());
    }
    void ShowEnabled() override {
        if (widget_) widget_->setEnabled(this->Enabled());
    }

    QPointer<W> widget_;
};

// Keeps its text; the widget is given it when the form says (see QtForm::LabelTextChanged), so that a
// text taken away and put back before the next paint is not painted again.
class QtLabel final : public QtControl<LabelState, LabelView>, public QObject, public WaitingLabel {
public:
    QtLabel(QtForm& form, const ControlLayout& layout, LabelView* widget);
    ~QtLabel() override;
    QtLabel(const QtLabel&) = delete;
    QtLabel& operator=(const QtLabel&) = delete;

    void RaiseMouseUp(QMouseEvent& event);
    // Runs the mouse-up handler as a release of the left button in the label's middle does.
    void Press();
    // Shows the text kept, if the widget shows another.
    void ApplyText() override;

protected:
    // A release of a button pressed over the label, while no capture routes it elsewhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowText() override;
    void ShowBackColor() override;
    // Costs no paint and no request to the server: Qt reads the tooltip when it is to be shown.
    void ShowToolTip() override;
    // A label with a handler offers a screen reader the press action, which runs it (Press).
    void MouseUpChanged() override;

    QtForm& form_;
};

class QtButton final : public QtControl<ButtonState, QPushButton> {
public:
    QtButton(QtForm& form, const ControlLayout& layout, QPushButton* widget);

private:
    void ShowText() override;
    void RunHandler(const std::function<void()>& handler) override;

    QtForm& form_;
};

class QtTextBox final : public QtControl<TextBoxState, QLineEdit> {
public:
    QtTextBox(const ControlLayout& layout, QLineEdit* widget);

private:
    void ShowText() override;
};

class QtImageBox final : public QtControl<ImageBoxState, QLabel> {
public:
    QtImageBox(const QtToolkit& toolkit, const ControlLayout& layout, QLabel* widget);
    // At its own size: one picture pixel is one pixel at 96 dpi, scaled with the screen's DPI.
    void SetPicture(const Picture& picture) override;

private:
    const QtToolkit& toolkit_;
};

// Its items are the view's.
class QtOutline final : public QtControl<OutlineState, OutlineView> {
public:
    QtOutline(const ControlLayout& layout, OutlineView* widget);
    void SetPictures(const OutlinePictures& pictures) override;

private:
    void ItemsChanged() override;
    void SelectionChanged() override;
};

}  // namespace forms::qt
