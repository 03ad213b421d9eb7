// What the Qt end-to-end tests share: waiting while Qt delivers events, and a user's hands on the X server.
#include "helper/qt_on_x.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace fensterlot::testing {

// Keeps Qt's event loop turning while a test waits, and acts on the X server over a connection
// separate from Qt's. Waiting is done in short turns of event processing, so widgets go on
// painting and reacting meanwhile. Display puts its questions as XCB requests and frees the
// replies itself; its changes end in Sync, a round trip after which the server has processed them.
// A click lands wherever the pointer is, so the pointer must be moved first, as ClickAt does.
bool WaitUntil(const std::function<bool()>& done, int seconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void RoundTripOnQtConnection() {
    // Null without a QGuiApplication or when Qt runs on a platform other than X11; then nothing is
    // done.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The focus itself is not wanted. The server handles a connection's requests in order, so this
    // reply means that those sent before it are done.
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The null name makes XCB take the display from DISPLAY. screen_ is the first screen listed and
// points into the connection's own setup data, so it is valid only while connected.
Display::Display() : connection_(xcb_connect(nullptr, nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

Display::~Display() { xcb_disconnect(connection_); }

ScreenRect Display::OuterRect(xcb_window_t window) const {
    ScreenRect rect;
    auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    auto* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0), nullptr);
    if (geometry && origin) {
        // The translated origin lies inside the border, so the border is taken off once there and
        // added twice to the size. An origin of 105, 205 with border 5 and size 300 x 200 gives
        // 100, 200, 310 x 210.
        rect = {origin->dst_x - geometry->border_width, origin->dst_y - geometry->border_width,
                geometry->width + 2 * geometry->border_width, geometry->height + 2 * geometry->border_width};
    }
    std::free(origin);
    std::free(geometry);
    return rect;
}

std::vector<xcb_window_t> Display::ChildrenTopFirst(xcb_window_t window) const {
    std::vector<xcb_window_t> children;
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    if (!tree) return children;
    const xcb_window_t* list = xcb_query_tree_children(tree);
    children.assign(list, list + xcb_query_tree_children_length(tree));
    std::free(tree);
    // The server lists children from the bottom up, so the list is turned round.
    return {children.rbegin(), children.rend()};
}

xcb_window_t Display::Parent(xcb_window_t window) const {
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    const xcb_window_t parent = tree ? tree->parent : XCB_NONE;
    std::free(tree);
    return parent;
}

xcb_window_t Display::TopLevel(xcb_window_t window) const {
    // Climbs until the next parent is the root. A window directly under the root is returned as it
    // is, and so is one whose parent cannot be found.
    for (xcb_window_t parent = Parent(window); parent != XCB_NONE && parent != screen_->root; parent = Parent(window))
        window = parent;
    return window;
}

xcb_atom_t Display::Atom(const char* name) const {
    auto* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

std::string Display::NetWmName(xcb_window_t window) const {
    const xcb_atom_t atom = Atom("_NET_WM_NAME");
    if (atom == XCB_ATOM_NONE) return {};
    // The length is in 4-byte units, so at most 4096 bytes of the title are read.
    auto* property = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (!property) return {};
    // The property's value has no terminating null, so its length must be passed along.
    std::string text(static_cast<const char*>(xcb_get_property_value(property)),
                     static_cast<std::size_t>(xcb_get_property_value_length(property)));
    std::free(property);
    return text;
}

void Display::Raise(xcb_window_t window) {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    Sync();
}

void Display::Resize(xcb_window_t window, int width, int height) {
    // The values must stand in the order of the mask's bits: width, then height.
    const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    Sync();
}

void Display::MovePointer(int x, int y) {
    // For a motion event the detail 0 means that x and y are absolute positions on the root, not
    // steps.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    Sync();
}

void Display::Click() {
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
    // Lets Qt handle the press as an event of its own before the release is sent.
    Settle(50);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync();
}

void Display::ClickAt(int x, int y) {
    MovePointer(x, y);
    // Gives Qt time to notice the pointer over its new place before the button goes down.
    Settle(30);
    Click();
}

void Display::Sync() const {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

}  // namespace fensterlot::testing
