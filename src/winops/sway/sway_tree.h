// sway's tree (get_tree) as a flat table of nodes, and what it says of where each node shows.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "winops/records.h"
#include "winops/screen_region.h"

namespace winops::sway {

// One node: the root, an output, a workspace, a container, or a view (a client's window).
struct SwayNode {
    Hwnd id = 0;      // the container id, always positive
    Hwnd parent = 0;  // the enclosing node; 0 for the root
    std::string type;  // "root", "output", "workspace", "con", "floating_con"
    std::string name;  // the title of a view; empty where sway gives null
    // The program's name for it: app_id, else the X11 class of an Xwayland view; none for the nodes
    // sway makes itself and a view that names none.
    std::optional<std::string> ownClass;
    std::optional<std::string> instance;  // the X11 instance of an Xwayland view
    Htask pid = 0;                        // 0 where no process owns it
    bool view = false;                    // a client's window: sway tells its process
    bool visible = false;                 // sway's word for a view: not hidden behind a tab
    bool focused = false;
    bool floating = false;  // in its workspace's floating nodes, or inside one of them
    Rect rect;    // sway's rect: screen coordinates, the title bar above it excluded
    Rect outer;   // the rect with the title bar above it: what the user sees of it
    Rect inside;  // where the client draws (window_rect within the rect)
    std::vector<Hwnd> children;     // floating nodes first, top of the stacking order first, then the tiled ones
    // The levels are sway's: the root's children are the outputs, theirs the workspaces.
    std::string currentWorkspace;   // an output's: the name of the workspace it shows; empty for none
    Hwnd workspace = 0;             // the workspace it lies in (a workspace: itself); 0 above workspaces
    Hwnd output = 0;                // the output it lies on (an output: itself); 0 for the root
};

class SwayTree {
public:
    // The table of get_tree's JSON; nullopt for text that is no such tree. Nodes without a valid
    // id (or with one seen before) are left out with everything below them.
    static std::optional<SwayTree> Parse(std::string_view json);

    const SwayNode* Find(Hwnd id) const;
    Hwnd Root() const { return nodes_.empty() ? 0 : nodes_.front().id; }
    std::size_t Size() const { return nodes_.size(); }
    // Every node, the root first, each after its parent.
    const std::vector<SwayNode>& Nodes() const { return nodes_; }
    // The JSON the table was read from, for what the table leaves out (every field of a node:
    // sway_window_props.h). Copies of the tree share it.
    const std::string& Text() const;

    // Viewable: the root, an output that shows a workspace, that workspace, and what lies on it
    // and shows (a view sway calls visible, a container with such a view below it). Unmapped: an
    // output that shows none (the scratchpad's), a workspace its output does not show, a view or
    // container hidden on a workspace shown. Unviewable: everything on a workspace not shown.
    MapState MapStateOf(const SwayNode& node) const;

    // The view at a screen point: on the workspace each output shows, floating views above tiled
    // ones, the topmost floating first, and those of the other outputs' workspaces that reach
    // onto the output too, stacked as VisibleRegion says; views only, but a floating container
    // covers what lies beneath it. Over no view, the workspace; outside every output, 0.
    Hwnd WindowAt(int x, int y) const;

    // Where the node shows on the screen: a floating one on every output that shows a workspace
    // (sway draws it wherever it reaches), minus the floating views above it there; a tiled one
    // and a workspace inside its output, minus every floating view drawn there. Floating views
    // stack as sway draws them: workspace by workspace in the order of the outputs, each one's
    // from the bottom up. The root shows on every output that shows a workspace, an output on
    // itself. Nothing for a node that is not viewable.
    ScreenRegion VisibleRegion(Hwnd id) const;

    // The workspace each output shows, in sway's order of outputs.
    std::vector<const SwayNode*> ShownWorkspaces() const;

    // The view of the process `pid`: the focused one, else the first; 0 if none.
    Hwnd ViewOfProcess(Htask pid) const;
    // The newest view of the process `pid` titled `title` (sway counts its container ids up); 0 if none.
    Hwnd ViewOfProcess(Htask pid, std::string_view title) const;
    // A view framed as a new floating view of the process `pid` will be: one of that process's own,
    // else a floating view, else any view; 0 if there is none.
    Hwnd FrameSample(Htask pid) const;
    // The workspace that has the focus: the focused node's, else the first one shown; 0 if none.
    Hwnd FocusedWorkspace() const;

private:
    std::vector<SwayNode> nodes_;  // the root first
    std::unordered_map<Hwnd, std::size_t> index_;
    std::shared_ptr<const std::string> text_;
};

}  // namespace winops::sway
