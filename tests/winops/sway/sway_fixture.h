// A small sway tree for the tests that need no sway: two outputs, a scratchpad, a hidden workspace, tiled and floating views.
#pragma once

#include <string>

namespace winops::sway::testing {

// get_tree's JSON of this layout; `ownPid` is the pid of view 9, the one the tests take for
// their own window (focused):
//
//   1 root
//     2147483647 output "__i3" (shows no workspace)
//       2147483646 workspace "__i3_scratch"
//         30 floating view "Notizen" (notes), outer 100,75 300x200
//     3 output "HEADLESS-1" 0,0 1024x768, shows "1"
//       4 workspace "1"
//         floating, bottom to top: 10 "Unten" (unten) outer 100,100 400x225,
//                                  11 "Oben" (oben) outer 400,200 300x225
//         6 view "Fenster Äöü ✓" (eins), outer 0,0 512x768, title bar 25
//         7 split container, 512,0 512x768
//           8 Xwayland view "xterm-probe" (class XTerm, instance xterm), outer 512,0 512x384
//           15 view "Dahinter" (hinten), hidden behind 9 as a tab is, in its place
//           9 view without title or app id, outer 512,384 512x384, window_rect 2,0
//       5 workspace "2" (not shown)
//         12 view "Versteckt" (versteckt)
//     13 output "HEADLESS-2" 1024,0 800x600, shows "3"
//       14 workspace "3", empty
std::string FixtureTree(int ownPid);

}  // namespace winops::sway::testing
