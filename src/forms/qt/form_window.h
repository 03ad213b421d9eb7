// A form's top-level widget as a screen reader knows it: a frame where it shows an icon of its own,
// else a dialog, named by its caption.
#pragma once

#include <QIcon>
#include <QWidget>

#include "forms/accessibility.h"

namespace forms::qt {

class FormWindow : public QWidget {
public:
    FormWindow() = default;

    void SetOwnIcon(const QIcon& icon) {
        hasOwnIcon_ = !icon.isNull();
        setWindowIcon(icon);
    }
    AccessibleRole Role() const { return FormRole(hasOwnIcon_); }

private:
    // A window without one shows the application's, which is not its own.
    bool hasOwnIcon_ = false;
};

}  // namespace forms::qt
