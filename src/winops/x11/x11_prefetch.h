// Answers asked for ahead: a window's details, or a whole subtree a level a round trip, kept compactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "winops/pod_array.h"
#include "winops/records.h"
#include "winops/window_table.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/x11_requests.h"
#include "winops/x11/x11_window_attributes.h"

namespace winops::x11 {

// What the server said of some windows at one moment. Details asks for one window's parent,
// class, text and task together: one round trip. Subtree asks for the child lists, classes, texts
// and, where wanted, attributes (geometry, map state, WM_CLASS instance) of a window and all its descendants
// with the subtree walk (x11_subtree_walk.h), breadth first, a level about a round trip, the next
// asked as soon as a group's child lists are in, within the walk's bytes in flight, so what waits
// in memory of the replies stays the same for any size of tree.
// A window's screen position is its parent's inside origin plus its own place in the parent, so
// only the top window's is asked of the server. What is kept is kept compactly: a record of 24
// bytes a window (44 with the attributes), a window's children in slots one after another, the
// texts of all windows in one store, every class name and instance once.
// A question the prefetch holds no answer for gives nullopt; ask the server then.
class X11Prefetch {
public:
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
    // With `attributes`, GetWindowAttributes's answers of every window too (the places and sizes
    // cost a request and 20 bytes a window more); without, of the top window only.
    static X11Prefetch Subtree(X11Connection& x, Hwnd top, bool attributes);

    std::optional<Hwnd> Parent(Hwnd hwnd) const;
    // Whether the window has WM_STATE; known of a subtree with its attributes.
    std::optional<bool> ClientWindow(Hwnd hwnd) const;
    // Known of the window of Details only.
    std::optional<Hwnd> Owner(Hwnd hwnd) const;
    // Known of the window of Details, and of a subtree's windows with its attributes where
    // X-Resource tells their client's process.
    std::optional<Htask> Task(Hwnd hwnd) const;
    std::optional<std::vector<Hwnd>> Children(Hwnd hwnd) const;
    // Valid while the prefetch lives.
    std::optional<std::string_view> ClassName(Hwnd hwnd) const;
    std::optional<std::string_view> WindowText(Hwnd hwnd) const;
    // nullopt where nothing is known; else whether the window was there, `attributes` filled if so.
    std::optional<bool> Attributes(Hwnd hwnd, WindowAttributes& attributes) const;
    // True for a subtree: each window is in the child list of the parent it was first found in,
    // and in no other.
    bool ChildListsFormATree() const { return tree_; }

private:
    class SubtreeStore;
    // A stretch of the store of texts, or of slots.
    struct Stretch {
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
    };
    enum Known : std::uint8_t { kParent = 1, kChildren = 2, kClassName = 4, kText = 8, kAttributes = 16 };
    // One window's answers, 24 bytes: a subtree holds one for every window, and little else.
    struct Answers {
        Stretch children, text;
        std::uint32_t className;  // a number in names_
        std::uint8_t known;
    };
    // What `state` holds besides the map state, in its low two bits.
    enum State : std::uint8_t { kMapStateBits = 3, kExists = 4, kHasInstance = 8, kOwnClass = 16, kWmState = 32 };
    // A window's parent and attributes, kept beside the answers only where they are asked.
    struct Placement {
        Hwnd parent;
        std::uint32_t instance;  // a number in names_
        // The outer top-left corner on the screen, the inside's size, the border.
        std::int32_t left, top;
        std::uint16_t width, height, border;
        std::uint8_t state;
    };
    // The class names and instances, each kept once: most windows share theirs with many others.
    class Names {
    public:
        std::uint32_t Intern(std::string_view name);
        std::string_view Name(std::uint32_t number) const { return *names_[number]; }

    private:
        std::unordered_map<std::string, std::uint32_t> numbers_;
        std::vector<const std::string*> names_;  // the keys of numbers_, which stay where they are
    };

    // The answers of a window, made empty when it is new; `added` tells which.
    std::uint32_t Slot(Hwnd hwnd, bool* added = nullptr);
    // The slot of a window whose answer `what` is known; WindowTable::kNone where it is not.
    std::uint32_t FindSlot(Hwnd hwnd, Known what) const;
    void SetParent(std::uint32_t slot, Hwnd parent);
    // The children are the windows of slots first to first + count - 1.
    void SetChildSlots(std::uint32_t slot, std::uint32_t first, std::uint32_t count);
    void SetClassName(std::uint32_t slot, std::string_view name);
    void SetText(std::uint32_t slot, std::string_view text);
    void SetTask(std::uint32_t slot, Htask task);
    // From the replies of one window, whose inside begins at (insideX, insideY) on the screen; null
    // replies: the window is gone.
    void SetAttributes(std::uint32_t slot, int insideX, int insideY, const xcb_get_geometry_reply_t* geometry,
                       const xcb_get_window_attributes_reply_t* attributes, const xcb_get_property_reply_t* wmClass);
    Placement& PlacementOf(std::uint32_t slot);
    // Where the inside of a window whose attributes are known begins on the screen.
    std::optional<std::pair<int, int>> InsideOrigin(Hwnd hwnd) const;

    WindowTable slots_;
    PodArray<Answers> answers_;
    PodArray<Placement> placements_;  // none, or as many as answers_
    bool tree_ = false;
    bool withWmState_ = false;  // a subtree with its attributes: WM_STATE's presence asked too
    // A subtree with its attributes: the process of each client (by its resource base), 0 unknown.
    std::unordered_map<std::uint32_t, Htask> clientTasks_;
    std::uint32_t resourceMask_ = 0;
    PodArray<Hwnd> ids_;  // the window of each slot
    PodArray<char> texts_;
    Names names_;
    // Details' window with its task and its owner.
    std::optional<std::pair<Hwnd, Htask>> task_;
    std::optional<std::pair<Hwnd, Hwnd>> owner_;
};

}  // namespace winops::x11
