// Runs the Qt forms tests inside one QApplication on the X server that with-x started.
#include <QApplication>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Waits until a window manager owns the screen's WM_S0 selection; false after ten seconds.
bool WaitForWindowManager() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const char name[] = "WM_S0";
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    bool owned = false;
    for (int attempt = 0; attempt < 200 && !owned && selection != XCB_ATOM_NONE; ++attempt) {
        auto* reply =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        owned = reply && reply->owner != XCB_WINDOW_NONE;
        std::free(reply);
        if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_disconnect(connection);
    return owned;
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
