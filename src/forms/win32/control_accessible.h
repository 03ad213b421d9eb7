// What a screen reader reads of one control's window through MSAA: the system's standard object
// for the window, with the role, name, description and default action that the control gives.
#pragma once

#include <string>

#include "forms/accessibility.h"
#include "winops/win32/windows_api.h"

namespace forms::win32 {

class ControlAccessibleObject;

// What a control tells its accessible object.
class AccessibleSource {
public:
    virtual AccessibleRole Role() const = 0;
    virtual std::wstring AccessibleName() const = 0;  // the text shown
    virtual std::wstring AccessibleDescription() const = 0;  // empty for none
    // Whether it offers the press action (kPressAction) now, and what the action runs.
    virtual bool OffersPress() const = 0;
    virtual void Press() = 0;

protected:
    ~AccessibleSource() = default;
};

// Answers WM_GETOBJECT for the client area of a control's window with the control's accessible
// object, made at the first ask, from its construction until the window or this goes; every
// other object is the system's. The press action is run through the window's messages, after
// the reader's call has returned, as a button's is (a click may run a modal window).
class ControlAccessible {
public:
    ControlAccessible(HWND window, AccessibleSource& source);
    ~ControlAccessible();
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    // The window is gone: the object answers its readers no more.
    void Detach();

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);

    HWND window_;
    AccessibleSource& source_;
    ControlAccessibleObject* object_ = nullptr;  // one reference ours
};

}  // namespace forms::win32
