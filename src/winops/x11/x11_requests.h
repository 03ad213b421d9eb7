// The X11 backend's questions split in two: sending the requests, and later taking the answers.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// Ask* sends the requests for one question and returns at once; Take* waits for their replies
// and gives the same answer as the Query* function of x11_queries.h. Many questions asked before
// the first answer is taken cost one round trip together. Every request asked must be taken once
// (Take frees its replies and errors); a window <= 0 is asked nothing and answers as gone.

// A reply as xcb hands it over, freed when it goes.
struct ReplyDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, ReplyDeleter>;

// x11_tree.cpp: query_tree.
struct TreeRequest {
    bool sent = false;
    xcb_query_tree_cookie_t tree{};
};
struct TreeAnswer {
    bool exists = false;
    Hwnd parent = 0;                     // 0 for the root
    std::vector<Hwnd> childrenTopFirst;  // query_tree's list reversed
};
TreeRequest AskTree(X11Connection& x, Hwnd hwnd);
TreeAnswer TakeTree(X11Connection& x, const TreeRequest& request);

// x11_text.cpp: WM_CLASS with the core class, and _NET_WM_NAME with WM_NAME.
struct ClassNameRequest {
    bool sent = false;
    xcb_get_property_cookie_t wmClass{};
    xcb_get_window_attributes_cookie_t attributes{};
};
struct WindowTextRequest {
    bool sent = false;
    xcb_get_property_cookie_t netWmName{};
    xcb_get_property_cookie_t wmName{};
};
ClassNameRequest AskClassName(X11Connection& x, Hwnd hwnd);
std::string TakeClassName(X11Connection& x, const ClassNameRequest& request);
WindowTextRequest AskWindowText(X11Connection& x, Hwnd hwnd);
std::string TakeWindowText(X11Connection& x, const WindowTextRequest& request);

// The parts of those two answers, for a caller that asks the fallbacks (the core class, WM_NAME)
// only where the first choice (WM_CLASS, _NET_WM_NAME) gave nothing, as the subtree prefetch does.
// The atoms are interned once, so that deciding costs no round trip.
struct TextAtoms {
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t compoundText = XCB_ATOM_NONE;
};
TextAtoms InternTextAtoms(X11Connection& x);
// A get_property request for a window's whole text property (as far as anybody would read it).
xcb_get_property_cookie_t AskTextProperty(X11Connection& x, Hwnd hwnd, xcb_atom_t property);
// Its reply; null when the window has gone (the error is taken and freed).
XcbReply<xcb_get_property_reply_t> TakeTextProperty(X11Connection& x, xcb_get_property_cookie_t cookie);
// WM_CLASS's class part in UTF-8; nullopt when the property is missing or has no class part.
std::optional<std::string> ClassFromWmClass(const xcb_get_property_reply_t* wmClass);
// "InputOnly" or "InputOutput".
std::string CoreClassName(const xcb_get_window_attributes_reply_t& attributes);
// _NET_WM_NAME's text; nullopt when it is missing, empty or not UTF8_STRING.
std::optional<std::string> TextFromNetWmName(const xcb_get_property_reply_t* netWmName, const TextAtoms& atoms);
// WM_NAME decoded from its type; empty when it is missing.
std::string TextFromWmName(const xcb_get_property_reply_t* wmName, const TextAtoms& atoms);

// x11_process.cpp: _NET_WM_PID with X-Resource's client ids.
struct WindowTaskRequest {
    bool sent = false;
    bool askedRes = false;
    xcb_get_property_cookie_t pid{};
    xcb_res_query_client_ids_cookie_t ids{};
};
WindowTaskRequest AskWindowTask(X11Connection& x, Hwnd hwnd);
Htask TakeWindowTask(X11Connection& x, const WindowTaskRequest& request);

}  // namespace winops::x11
