// The X11 backend's questions split in two: sending the requests, and later taking the answers.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_compound_text.h"
#include "winops/x11/x11_connection.h"
#include "winops/x11/xcb_reply.h"

namespace winops::x11 {

// Ask* sends the requests for one question and returns at once; Take* waits for their replies
// and gives the same answer as the Query* function of x11_queries.h. Many questions asked before
// the first answer is taken cost one round trip together. A request holds its cookies
// (xcb_reply.h): taking it takes each of them, and one that is never taken leaves nothing queued.
// A window <= 0 is asked nothing and answers as gone.

using TreeCookie = Cookie<xcb_query_tree_reply>;
using PropertyCookie = Cookie<xcb_get_property_reply>;
using AttributesCookie = Cookie<xcb_get_window_attributes_reply>;
using ClientIdsCookie = Cookie<xcb_res_query_client_ids_reply>;

// x11_tree.cpp: query_tree.
struct TreeAnswer {
    bool exists = false;
    Hwnd parent = 0;                     // 0 for the root
    std::vector<Hwnd> childrenTopFirst;  // query_tree's list reversed
};
TreeCookie AskTree(X11Connection& x, Hwnd hwnd);
TreeAnswer TakeTree(TreeCookie request);
// WM_TRANSIENT_FOR: the window's owner, 0 for none.
PropertyCookie AskOwner(X11Connection& x, Hwnd hwnd);
Hwnd TakeOwner(PropertyCookie request);

// x11_text.cpp: WM_CLASS with the core class, and _NET_WM_NAME with WM_NAME. The text atoms are
// interned when first asked, so that taking the answer costs no further round trip.
struct TextAtoms {
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t compoundText = XCB_ATOM_NONE;
};
struct ClassNameRequest {
    PropertyCookie wmClass;
    AttributesCookie attributes;
};
struct WindowTextRequest {
    TextAtoms atoms;
    CompoundTextDecoder* compoundText = nullptr;  // the connection's, set when asked
    PropertyCookie netWmName;
    PropertyCookie wmName;
};
ClassNameRequest AskClassName(X11Connection& x, Hwnd hwnd);
std::string TakeClassName(ClassNameRequest request);
WindowTextRequest AskWindowText(X11Connection& x, Hwnd hwnd);
std::string TakeWindowText(WindowTextRequest request);

// The parts of those two answers, for a caller that asks the fallbacks (the core class, WM_NAME)
// only where the first choice (WM_CLASS, _NET_WM_NAME) gave nothing, as the subtree prefetch does.
TextAtoms InternTextAtoms(X11Connection& x);
// A get_property request for a window's whole text property (as far as anybody would read it).
PropertyCookie AskTextProperty(X11Connection& x, Hwnd hwnd, xcb_atom_t property);
// WM_CLASS's class part in UTF-8; nullopt when the property is missing or has no class part.
std::optional<std::string> ClassFromWmClass(const xcb_get_property_reply_t* wmClass);
// "InputOnly" or "InputOutput".
std::string CoreClassName(const xcb_get_window_attributes_reply_t& attributes);
// _NET_WM_NAME's text; nullopt when it is missing, empty or not UTF8_STRING.
std::optional<std::string> TextFromNetWmName(const xcb_get_property_reply_t* netWmName, const TextAtoms& atoms);
// WM_NAME decoded from its type, up to its first NUL; empty when it is missing. STRING (and any
// other 8-bit type) is Latin-1; COMPOUND_TEXT goes to `compoundText`, and where libX11 declines
// it, its Latin-1 subset is read. Well-formed UTF-8 always.
std::string TextFromWmName(const xcb_get_property_reply_t* wmName, const TextAtoms& atoms,
                           CompoundTextDecoder& compoundText);

// x11_process.cpp: _NET_WM_PID with X-Resource's client ids.
struct WindowTaskRequest {
    PropertyCookie pid;
    ClientIdsCookie ids;  // not asked where the server lacks X-Resource
};
WindowTaskRequest AskWindowTask(X11Connection& x, Hwnd hwnd);
Htask TakeWindowTask(WindowTaskRequest request);
// What an answer of X-Resource's QueryClientIds says: for each id asked with
// XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID, that id and its client's process; none for a null reply.
struct ClientTask {
    std::uint32_t id = 0;
    Htask task = 0;
};
std::vector<ClientTask> ClientTasks(const xcb_res_query_client_ids_reply_t* reply);

}  // namespace winops::x11
