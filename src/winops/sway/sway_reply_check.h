// A reply of sway's made fit to parse: its text repaired to well-formed Unicode, its nesting bounded, before any parser sees it.
#pragma once

#include <string>

namespace winops::sway {

// The deepest nesting of arrays and objects taken in a reply. Each level of sway's tree costs two
// (the node and its list of children), so this leaves room for some 490 levels of containers
// within containers; the tree sway builds by itself has five.
inline constexpr int kDeepestNesting = 1000;
// The most values taken in a reply, members and elements counted, the containers among them. A
// view of sway's has about 90; the bound keeps what parsing takes to some 100 MB whatever the
// reply is made of (empty arrays or objects cost the parser about 50 to 80 bytes each).
inline constexpr long kMostValues = 1000000;

// Repairs `payload` in place: each ill-formed UTF-8 part (an Xwayland window's Latin-1 title,
// which sway passes through unchecked) becomes U+FFFD, and so does each \u escape of a surrogate
// without its other half, so that one bad title never costs the whole reply. False, and the
// payload is not to be parsed, where arrays and objects nest deeper than kDeepestNesting or hold
// more than kMostValues values. Both are counted in one pass outside strings, without recursion
// and without building anything.
bool RepairReply(std::string& payload);

}  // namespace winops::sway
