// Everything a window system tells of one window beyond its particulars, as the system's own tools show it.
#pragma once

#include <string>
#include <vector>

namespace winops {

// One named value of a window: a property (on X11 a window property, on Win32 one of its window
// properties (EnumPropsEx), on sway a field of its node) or one of its attributes. Texts are
// UTF-8 and plain: a title stays the characters it is, never markup.
struct PropItem {
    std::string name;  // as the window system names it: "WM_HINTS", "GWL_STYLE", "layout"
    std::string type;  // the value's type as the window system names it ("CARDINAL", "ATOM",
                       // "UTF8_STRING", "string", "bool"); empty where it names none
    int format = 0;    // on X11 8, 16 or 32; 0 elsewhere
    // The value as the system's own tools show it (xprop's, xwininfo -all's, swaymsg's forms): one
    // line for a plain value, one line a field for a structure ("Client accepts input or input
    // focus: True"), none for an empty value.
    std::vector<std::string> lines;
};

struct WindowProps {
    std::vector<PropItem> properties;  // in the order the window system lists them
    std::vector<PropItem> attributes;  // xwininfo -all's on X11; class, styles, ids and rectangles on Win32
};

}  // namespace winops
