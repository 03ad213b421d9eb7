// A label's widget: plain text on its background, aligned, with a border if it has one. A new text
// repaints only where the old or the new text lies, not the whole label. A screen reader reads it
// through its accessible object (LabelAccessible), and hears of each new text and description.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>
#include <utility>

class QPaintEvent;

namespace forms::qt {

class LabelView final : public QFrame {
public:
    explicit LabelView(QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);
    // The plain text a screen reader reads as the label's description: what its tooltip shows.
    QString description() const { return description_; }
    void setDescription(const QString& description);
    // What the label's press action runs; none for a label that offers none.
    const std::function<void()>& pressAction() const { return press_; }
    void setPressAction(std::function<void()> press) { press_ = std::move(press); }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    QSize sizeHint() const override;
    // Where the text is drawn: inside the border, half an "x" away from it at the sides as labels
    // keep it, and a pixel below it.
    QRect TextArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The pixels a text covers once drawn, with a little room for what the glyphs' edges touch.
    QRect Extent(const QString& text) const;

    QString text_;
    QString description_;
    std::function<void()> press_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
};

}  // namespace forms::qt
