// Runs the Qt forms tests inside one QApplication on the X server that with-x started.
#include <QApplication>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Waits until a window manager owns the screen's WM_S0 selection and has named itself on the root
// window (_NET_SUPPORTING_WM_CHECK), which openbox does once it manages new windows; false after
// ten seconds.
bool WaitForWindowManager() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t selection = Atom(connection, "WM_S0");
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    bool ready = false;
    for (int attempt = 0; attempt < 200 && !ready; ++attempt) {
        auto* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        auto* named = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        ready = owner && owner->owner != XCB_WINDOW_NONE && named && xcb_get_property_value_length(named) == 4;
        std::free(owner);
        std::free(named);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_disconnect(connection);
    return ready;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* wm = std::getenv("FENSTERLOT_TEST_WM");
    if (wm && *wm && !WaitForWindowManager()) {
        std::fprintf(stderr, "the window manager %s did not take the screen\n", wm);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
