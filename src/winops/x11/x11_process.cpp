// The process that owns a window, from the X-Resource extension or _NET_WM_PID.
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "winops/x11/x11_queries.h"
#include "winops/x11/x11_requests.h"

namespace winops::x11 {

Htask QueryWindowTask(X11Connection& x, Hwnd hwnd) { return TakeWindowTask(AskWindowTask(x, hwnd)); }

WindowTaskRequest AskWindowTask(X11Connection& x, Hwnd hwnd) {
    if (hwnd <= 0) return {};
    const auto window = static_cast<xcb_window_t>(hwnd);
    WindowTaskRequest request;
    // The _NET_WM_PID request also tells whether the window still exists: X-Resource answers for
    // the client that owns the id's resource range, gone window or not.
    request.pid = {x.get(), xcb_get_property(x.get(), 0, window, x.Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1)};
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(x.get(), &xcb_res_id);
    if (res && res->present) {
        // The server maps any id to the client that created it.
        xcb_res_client_id_spec_t client{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        request.ids = {x.get(), xcb_res_query_client_ids(x.get(), 1, &client)};
    }
    return request;
}

Htask TakeWindowTask(WindowTaskRequest request) {
    const auto pid_property = Take(std::move(request.pid));
    const auto ids = Take(std::move(request.ids));
    if (!pid_property) return 0;  // BadWindow: the window has gone (or it was never asked)

    if (const std::vector<ClientTask> tasks = ClientTasks(ids.get()); !tasks.empty()) return tasks.front().task;
    if (pid_property->type == XCB_ATOM_CARDINAL && pid_property->format == 32 &&
        xcb_get_property_value_length(pid_property.get()) >= 4) {
        const std::uint32_t pid = *static_cast<const std::uint32_t*>(xcb_get_property_value(pid_property.get()));
        if (pid > 0 && pid <= INT32_MAX) return static_cast<Htask>(pid);
    }
    return 0;
}

std::vector<ClientTask> ClientTasks(const xcb_res_query_client_ids_reply_t* reply) {
    std::vector<ClientTask> tasks;
    if (!reply) return tasks;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
        // A value record begins with the client id it answers for, mask included.
        const xcb_res_client_id_spec_t& asked = it.data->spec;
        if (!(asked.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
        if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
        if (pid > 0 && pid <= INT32_MAX) tasks.push_back({asked.client, static_cast<Htask>(pid)});
    }
    return tasks;
}

}  // namespace winops::x11
