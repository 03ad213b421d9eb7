// An in-memory desktop with 16-bit handles, tasks, modules and a pixel screen, for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "winops/window_system.h"

namespace winops::sim {

// What a new window is. `handle` is the 16-bit value to give it (0: one is handed out); it is
// held sign-extended, so 0xFF38 becomes -200.
struct WindowFacts {
    std::uint16_t handle = 0;
    std::string className;
    std::string text;
    Rect rect;  // outer rectangle, screen coordinates
    bool visible = true;
    Htask task = 0;
    int borderWidth = 0;                  // the part of `rect` that is border, on each side
    std::optional<std::string> instance = std::nullopt;  // the program's name for the window, if any
    Hwnd owner = 0;  // the window it belongs to (GetOwner), 0 for none
};

// Device contexts and pens obtained from the desktop and given back.
struct ResourceCounts {
    int dcsOpen = 0;
    int dcsObtained = 0;
    int pensOpen = 0;
    int pensCreated = 0;
    friend bool operator==(const ResourceCounts&, const ResourceCounts&) = default;
};

// A window system held in memory. The desktop window covers the screen; top-level windows are its
// children. Children are kept top of the stacking order first. The screen holds 0x00RRGGBB pixels
// and the drawing operations really change them. The window tree, tasks, modules and the counts
// of what was asked are in sim_desktop.cpp; the screen and the drawing in sim_drawing.cpp.
class SimDesktop : public WindowSystem {
public:
    static constexpr std::uint16_t kDesktopHandle = 0x0010;

    SimDesktop(int width = 640, int height = 480, std::uint32_t background = 0x00C0C0C0);

    // --- Building and changing the desktop (for tests) ---
    Hwnd Desktop() const { return static_cast<std::int16_t>(kDesktopHandle); }
    // Adds a window on top of its parent's children (parent 0 means the desktop). Throws
    // std::invalid_argument if the handle is in use or the parent does not exist.
    Hwnd AddWindow(Hwnd parent, WindowFacts facts);
    // Removes the window and everything below it; the desktop itself stays.
    void DestroyWindow(Hwnd hwnd);
    bool Exists(Hwnd hwnd) const;
    void RaiseWindow(Hwnd hwnd);                  // to the top of its siblings
    void LowerWindow(Hwnd hwnd);                  // to the bottom of its siblings
    void PlaceBelow(Hwnd hwnd, Hwnd sibling);     // directly below `sibling`
    void MoveWindow(Hwnd hwnd, const Rect& rect);
    void SetVisible(Hwnd hwnd, bool visible);
    void SetText(Hwnd hwnd, std::string text);
    void SetClass(Hwnd hwnd, std::string className);
    // What GetWindowProps tells of the window; none set: nothing.
    void SetProps(Hwnd hwnd, WindowProps props) { props_[hwnd] = std::move(props); }
    std::vector<Hwnd> Children(Hwnd hwnd) const;  // no counting, no hook
    // From now on GetParent answers `parent` for `hwnd`, whatever the tree holds, as a window
    // system can answer whose windows are reparented, or whose handles are handed out again,
    // while a chain of parents is followed: a chain that loops or leads to a window gone is staged
    // so. The child lists stay as they are.
    void AnswerParent(Hwnd hwnd, Hwnd parent) { parentAnswers_[hwnd] = parent; }

    void AddTask(Htask task, std::string moduleName);
    void RemoveTask(Htask task);
    void AddModule(std::string name, std::string exePath);
    void RemoveModule(std::string_view name);

    void SetPointer(int x, int y) { messagePos_ = MakePointValue(x, y); }
    Hwnd CaptureHolder() const { return capture_; }

    // --- The screen ---
    std::uint32_t Pixel(int x, int y) const;
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
    // Gives every pixel a value of its own, so that any change to any pixel shows.
    void PaintDistinctPattern();

    // --- What was asked ---
    ResourceCounts Resources() const;
    int Calls(std::string_view operation) const;
    int TotalCalls() const;
    void ResetCalls() { calls_.clear(); }

    // Run at the start of each GetClassName and GetChildWindows call with the operation's name
    // and the window asked about, so that a test can change the tree in the middle of a walk.
    // The hook is not run again for calls it makes itself.
    std::function<void(std::string_view operation, Hwnd hwnd)> onQuery;

    // --- WindowSystem ---
    std::uint32_t GetMessagePos() override;
    Hwnd WindowFromPoint(std::uint32_t point) override;
    Hwnd SetCapture(Hwnd hwnd) override;
    void ReleaseCapture() override;
    Hwnd GetParent(Hwnd hwnd) override;
    Hwnd GetOwner(Hwnd hwnd) override;
    std::vector<Hwnd> GetChildWindows(Hwnd hwnd) override;
    int GetClassName(Hwnd hwnd, std::string& buffer, int size) override;
    int GetWindowText(Hwnd hwnd, std::string& buffer, int size) override;
    bool GetWindowRect(Hwnd hwnd, Rect& rect) override;
    // Viewable where the window and every ancestor are visible, unviewable where only an ancestor
    // is hidden; every class is the window's own.
    bool GetWindowAttributes(Hwnd hwnd, WindowAttributes& attributes) override;
    Htask GetWindowTask(Hwnd hwnd) override;
    bool TaskFindHandle(TaskEntry& entry, Htask task) override;
    bool ModuleFindName(ModuleEntry& entry, const std::string& module) override;
    Hdc GetWindowDC(Hwnd hwnd) override;
    int ReleaseDC(Hwnd hwnd, Hdc dc) override;
    int SetROP2(Hdc dc, int mode) override;
    Hpen CreatePen(int style, int width, std::uint32_t colour) override;
    Hgdiobj GetStockObject(int object) override;
    Hgdiobj SelectObject(Hdc dc, Hgdiobj object) override;
    bool Rectangle(Hdc dc, int left, int top, int right, int bottom) override;
    bool DeleteObject(Hgdiobj object) override;
    bool FileNamesIgnoreCase() const override { return true; }
    std::optional<WindowProps> GetWindowProps(Hwnd hwnd) override;
    // An outline is one drawn by inverting on a window's context and not yet inverted again; it
    // is outdated once the window has moved, been resized or hidden, or has gone since.
    bool OutlineOutdated(Hwnd hwnd) override;

    // Asking ahead: the desktop answers every query afresh anyway; it only notes what was asked
    // for, and whether that prefetch has ended, so that tests can see a walk ask ahead.
    struct PrefetchRecord {
        Hwnd hwnd = 0;
        Prefetch what = Prefetch::Details;
        bool ended = false;
    };
    void BeginPrefetch(Hwnd hwnd, Prefetch what) override { prefetches_.push_back({hwnd, what, false}); }
    void EndPrefetch() override {
        if (!prefetches_.empty()) prefetches_.back().ended = true;
    }
    const std::vector<PrefetchRecord>& Prefetches() const { return prefetches_; }

private:
    // --- The window tree and what was asked ---
    struct Window {
        WindowFacts facts;
        Hwnd parent = 0;
        std::vector<Hwnd> children;  // top first
    };

    void Count(std::string_view operation);
    void RunHook(std::string_view operation, Hwnd hwnd);
    Window* Find(Hwnd hwnd);
    const Window* Find(Hwnd hwnd) const;
    std::vector<Hwnd>& SiblingsOf(Window& window);
    std::uint16_t NextFreeHandle();

    std::unordered_map<Hwnd, Window> windows_;
    std::uint16_t nextHandle_ = 0x0100;  // the first handle handed out
    std::map<Htask, std::string> tasks_;
    std::map<Hwnd, WindowProps> props_;
    std::map<Hwnd, Hwnd> parentAnswers_;
    std::map<std::string, std::string, std::less<>> modules_;  // upper-case name -> path
    std::uint32_t messagePos_ = 0;
    Hwnd capture_ = 0;
    std::map<std::string, int, std::less<>> calls_;
    bool inHook_ = false;
    std::vector<PrefetchRecord> prefetches_;

    // --- The screen and the drawing ---
    struct DeviceContext {
        Hwnd hwnd = 0;
        int originX = 0;
        int originY = 0;
        Rect clip;  // screen coordinates
        int mode = R2_COPYPEN;
        Hgdiobj pen = 0;
        Hgdiobj brush = 0;
    };
    struct Pen {
        int style = PS_SOLID;
        int width = 1;
        std::uint32_t colour = 0;  // 0x00BBGGRR
    };

    void SetPixel(int x, int y, std::uint32_t rgb);
    void Paint(const DeviceContext& dc, const Rect& dcRect, std::uint32_t colour);

    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    std::map<Hdc, DeviceContext> dcs_;
    // The windows with an outline drawn, and each one's rectangle then.
    std::map<Hwnd, Rect> outlines_;
    std::map<Hgdiobj, Pen> pens_;
    Hdc nextDc_ = 0x2000;  // the first of each: contexts, pens and stock objects (0x4000) never share one
    Hgdiobj nextPen_ = 0x3000;
    int dcsObtained_ = 0;
    int pensCreated_ = 0;
};

}  // namespace winops::sim
