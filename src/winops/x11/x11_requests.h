// The X11 backend's questions split in two: sending the requests, and later taking the answers.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "winops/records.h"
#include "winops/x11/x11_connection.h"

namespace winops::x11 {

// Ask* sends the requests for one question and returns at once; Take* waits for their replies
// and gives the same answer as the Query* function of x11_queries.h. Many questions asked before
// the first answer is taken cost one round trip together. Every request asked must be taken once
// (Take frees its replies and errors); a window <= 0 is asked nothing and answers as gone.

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
