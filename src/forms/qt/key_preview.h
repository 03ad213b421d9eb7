// The form's first look at each key pressed in its window, before the control that has the focus.
#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

#include "forms/forms.h"

class QKeyEvent;

namespace forms::qt {

// A key of Qt's as the runtime codes it: letters and digits by their upper-case characters, the
// keys that move, edit and shift by the runtime's codes; none for the other keys.
std::optional<KeyArgs> KeyArgsOf(const QKeyEvent& event);

// Watches the form's native window, which Qt hands each key event before any widget has it. It
// gives every press of a key that the runtime knows to `deliver`; a press whose key code the
// handler has set to 0 goes no further.
class KeyPreview final : public QObject {
public:
    explicit KeyPreview(std::function<void(KeyArgs&)> deliver, QObject* parent = nullptr)
        : QObject(parent), deliver_(std::move(deliver)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(KeyArgs&)> deliver_;
};

}  // namespace forms::qt
