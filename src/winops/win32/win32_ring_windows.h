// The windows of ours that show one window's outline on Win32: click-through rectangles above everything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "winops/records.h"
#include "winops/win32/windows_api.h"

namespace winops::win32 {

class ScreenCopy;

// The window class of the outline's windows, registered while the object lives, under a name of
// this object's own, so that two of them never share one.
class RingWindowClass {
public:
    RingWindowClass();
    RingWindowClass(const RingWindowClass&) = delete;
    RingWindowClass& operator=(const RingWindowClass&) = delete;
    ~RingWindowClass();

    const wchar_t* Name() const { return name_.c_str(); }
    HINSTANCE Instance() const { return instance_; }

private:
    HINSTANCE instance_ = nullptr;
    std::wstring name_;
    bool registered_ = false;
};

// One outline on the screen: a plain rectangular popup of ours for each rectangle given (screen
// coordinates in physical pixels, never overlapping), layered, click-through (WS_EX_TRANSPARENT:
// no click, and WindowFromPoint looks through it), topmost, never activated, out of the task bar,
// and shown above every other window. Plain rectangles rather than one shaped window.
//
// Each window's content is the inverted copy of what shows beneath it, taken before any of them
// shows: the screen's pixels from its device context (NOTSRCCOPY, layered windows included), and
// where outlines of ours show already (`shownBefore`, the first shown first) their own content,
// which is what they show: so two outlines over the same pixels give them back as they were.
// Nothing is drawn on the screen itself, nor through another program's device context. The
// windows are destroyed with the object, and by the system with the thread or process that made
// them, however it ends; the windows beneath then show again as they are.
class RingWindows {
public:
    RingWindows(const RingWindowClass& windowClass, const std::vector<Rect>& rects,
                const std::vector<const RingWindows*>& shownBefore);
    RingWindows(const RingWindows&) = delete;
    RingWindows& operator=(const RingWindows&) = delete;
    ~RingWindows();

    bool Holds(HWND window) const;

private:
    struct Piece {
        Rect rect;
        std::unique_ptr<ScreenCopy> content;  // the inverted screen it shows
        HWND window = nullptr;
    };
    // Lays the inversion of what this outline shows over the part of `target`, whose pixels lie at
    // `where` on the screen, that it covers.
    void InvertOnto(HDC target, const Rect& where) const;
    std::vector<Piece> pieces_;
};

}  // namespace winops::win32
