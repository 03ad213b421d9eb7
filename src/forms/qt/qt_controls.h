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

#include "forms/forms.h"
#include "forms/qt/label_view.h"
#include "forms/qt/outline_view.h"

class QEvent;
class QMouseEvent;

namespace forms::qt {

class QtForm;
class QtToolkit;

// Runs a copy of the handler, so that a handler that replaces itself does not destroy what runs.
template <class F, class... Args>
void Invoke(const F& handler, const Args&... args) {
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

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

// Keeps its text; the widget is given it when the form says (see QtForm::LabelTextChanged), so that a
// text taken away and put back before the next paint is not painted again.
class QtLabel final : public QtControl<Label, LabelView>, public QObject {
public:
    QtLabel(QtForm& form, const ControlLayout& layout, LabelView* widget);
    ~QtLabel() override;
    QtLabel(const QtLabel&) = delete;
    QtLabel& operator=(const QtLabel&) = delete;
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    Colour BackColor() const override { return back_; }
    void SetBackColor(Colour colour) override;
    void OnChange(std::function<void()> handler) override { change_ = std::move(handler); }
    // A label with a handler offers a screen reader the press action, which runs it (Press).
    void OnMouseUp(std::function<void(const MouseArgs&)> handler) override;
    std::string ToolTipText() const override { return toolTip_; }
    // Costs no paint and no request to the server: Qt reads the tooltip when it is to be shown.
    void SetToolTipText(std::string_view text) override;

    bool HasMouseUp() const { return static_cast<bool>(mouseUp_); }
    void RaiseMouseUp(QMouseEvent& event);
    // Runs the mouse-up handler as a release of the left button in the label's middle does.
    void Press();
    // Shows the text kept, if the widget shows another.
    void ApplyText();

protected:
    // A release of a button pressed over the label, while no capture routes it elsewhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtForm& form_;
    std::string text_;
    std::string toolTip_;
    Colour back_;
    std::function<void()> change_;
    std::function<void(const MouseArgs&)> mouseUp_;
};

class QtButton final : public QtControl<CommandButton, QPushButton> {
public:
    QtButton(QtForm& form, const ControlLayout& layout, QPushButton* widget);
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    void SetValue(bool pressed) override {
        if (pressed) RunClick();
    }
    void OnClick(std::function<void()> handler) override { click_ = std::move(handler); }

    bool IsDefault() const { return isDefault_; }
    bool IsCancel() const { return isCancel_; }
    void RunClick();

private:
    QtForm& form_;
    std::string text_;
    bool isDefault_;
    bool isCancel_;
    std::function<void()> click_;
};

class QtTextBox final : public QtControl<TextBox, QLineEdit> {
public:
    QtTextBox(const ControlLayout& layout, QLineEdit* widget);
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override;
    void OnChange(std::function<void()> handler) override { change_ = std::move(handler); }

private:
    std::string text_;
    std::function<void()> change_;
};

class QtImageBox final : public QtControl<ImageBox, QLabel> {
public:
    QtImageBox(const QtToolkit& toolkit, const ControlLayout& layout, QLabel* widget);
    // At its own size: one picture pixel is one pixel at 96 dpi, scaled with the screen's DPI.
    void SetPicture(const Picture& picture) override;

private:
    const QtToolkit& toolkit_;
};

class QtOutline final : public QtControl<Outline, OutlineView> {
public:
    QtOutline(const ControlLayout& layout, OutlineView* widget);

    void Clear() override;
    void AddItem(std::string_view text) override;
    int ListCount() const override { return items_->Count(); }
    std::string List(int index) const override;
    int ListIndex() const override { return items_->Selected(); }
    void SetListIndex(int index) override;
    int Indent(int index) const override;
    void SetIndent(int index, int depth) override;
    bool Expanded(int index) const override;
    void SetExpanded(int index, bool expanded) override;
    void SetPictures(const OutlinePictures& pictures) override;

private:
    void Changed();
    std::shared_ptr<OutlineItems> items_;  // shared with the view
};

}  // namespace forms::qt
