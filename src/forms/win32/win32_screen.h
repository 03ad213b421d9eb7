// The screen of the Win32 forms: its size and work area in twips and the program's pointer shape.
#pragma once

#include "forms/forms.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class Win32Toolkit;

class Win32Screen final : public Screen {
public:
    explicit Win32Screen(const Win32Toolkit& toolkit) : toolkit_(toolkit) {}

    int Width() const override;
    int Height() const override;
    // The primary monitor's work area: the screen without the task bar and the application bars.
    ScreenArea WorkArea() const override;
    Pointer MousePointer() const override { return pointer_; }
    // The hourglass is shown at once and kept over every form while it is set: the forms answer
    // WM_SETCURSOR with Cursor().
    void SetMousePointer(Pointer pointer) override;

    // The cursor the forms show, null for the controls' own.
    HCURSOR Cursor() const;

private:
    const Win32Toolkit& toolkit_;
    Pointer pointer_ = Pointer::Default;
};

}  // namespace forms::win32
