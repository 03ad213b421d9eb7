// Answers asked for ahead: a window's details, or a whole subtree in batches, in few round trips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_requests.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {

// What the server said of some windows at one moment. Details asks for one window's parent,
// class, text and task together: one round trip. Subtree asks for the child lists, classes, texts
// and attributes (geometry, map state, WM_CLASS instance) of a window and all its descendants
// with the subtree walk (x11_subtree_walk.h), breadth first, in batches of kSubtreeBatch windows:
// every request of a batch is sent before the first of its replies is awaited, and the next batch
// as soon as this one's child lists are in.
// A window's screen position is its parent's inside origin plus its own place in the parent, so
// only the top window's is asked of the server. A batch's replies are all the server holds ready
// for us at a time, so what waits in memory stays the same for any size of tree; what is kept is
// kept compactly, the texts and child lists of all windows in one store each.
// A question the prefetch holds no answer for gives nullopt; ask the server then.
class X11Prefetch {
public:
    // Measured on Xvfb at 50,000 windows: the whole walk in about 14 MB, the attributes included;
    // smaller batches cost noticeably more time (1,024: about one and a half times), larger ones
    // more memory.
    static constexpr std::size_t kSubtreeBatch = 4096;

    // Details asks, besides, the window's attributes (its outer rectangle among them, and so
    // whether it exists) and its owner, for the programs that tell those too.
    static X11Prefetch Details(X11Connection& x, Hwnd hwnd);
    // Details in two steps, so that other questions can share its round trip.
    struct DetailsRequest {
        Hwnd hwnd = 0;
        TreeCookie tree;
        WindowAttributesRequest attributes;  // WM_CLASS and the core class among them
        PropertyCookie owner;
        WindowTextRequest text;
        WindowTaskRequest task;
    };
    static DetailsRequest AskDetails(X11Connection& x, Hwnd hwnd);
    static X11Prefetch TakeDetails(DetailsRequest request);
    static X11Prefetch Subtree(X11Connection& x, Hwnd top);

    std::optional<Hwnd> Parent(Hwnd hwnd) const;
    // Known of the window of Details only.
    std::optional<Hwnd> Owner(Hwnd hwnd) const;
    std::optional<Htask> Task(Hwnd hwnd) const;
    std::optional<std::vector<Hwnd>> Children(Hwnd hwnd) const;
    // Valid while the prefetch lives.
    std::optional<std::string_view> ClassName(Hwnd hwnd) const;
    std::optional<std::string_view> WindowText(Hwnd hwnd) const;
    // nullopt where nothing is known; else whether the window was there, `attributes` filled if so.
    std::optional<bool> Attributes(Hwnd hwnd, WindowAttributes& attributes) const;

private:
    class SubtreeStore;
    // A stretch of the store of texts or of child lists.
    struct Stretch {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
    };
    enum Known : std::uint8_t { kParent = 1, kChildren = 2, kClassName = 4, kText = 8, kTask = 16, kAttributes = 32 };
    // What `state` holds besides the map state, in its low two bits.
    enum State : std::uint8_t { kMapStateBits = 3, kExists = 4, kHasInstance = 8, kOwnClass = 16 };
    struct Answers {
        Hwnd parent = 0;
        Htask task = 0;
        Stretch children, className, text, instance;
        // The attributes: the outer top-left corner on the screen, the inside's size, the border.
        std::int32_t left = 0, top = 0;
        std::uint16_t width = 0, height = 0, border = 0;
        std::uint8_t state = 0;
        std::uint8_t known = 0;
    };
    // The answers of a window, made empty when it is new; `added` tells which.
    std::uint32_t Slot(Hwnd hwnd, bool* added = nullptr);
    const Answers* Find(Hwnd hwnd, Known what) const;
    void SetParent(std::uint32_t slot, Hwnd parent);
    void SetChildren(std::uint32_t slot, const std::vector<Hwnd>& children);
    void SetClassName(std::uint32_t slot, std::string_view name);
    void SetText(std::uint32_t slot, std::string_view text);
    void SetTask(std::uint32_t slot, Htask task);
    // From the replies of one window, whose inside begins at (insideX, insideY) on the screen; null
    // replies: the window is gone.
    void SetAttributes(std::uint32_t slot, int insideX, int insideY, const xcb_get_geometry_reply_t* geometry,
                       const xcb_get_window_attributes_reply_t* attributes, const xcb_get_property_reply_t* wmClass);
    // Where the inside of a window whose attributes are known begins on the screen.
    std::optional<std::pair<int, int>> InsideOrigin(Hwnd hwnd) const;

    std::optional<std::pair<Hwnd, Hwnd>> owner_;  // Details' window and its owner
    std::unordered_map<Hwnd, std::uint32_t> slots_;
    std::vector<Answers> answers_;
    std::vector<Hwnd> children_;
    std::string texts_;
};

}  // namespace winops::x11
