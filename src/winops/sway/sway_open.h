// Opening the sway window system, for the programs: no IPC or JSON header comes with it.
#pragma once

#include <memory>
#include <string_view>

#include "winops/input_source.h"
#include "winops/sway/sway_overlay.h"
#include "winops/window_system.h"

namespace winops::sway {

// The sway backend on sway's socket (sway_socket.h: SWAYSOCK, else the running sway's); nullptr, without a word, when that socket cannot be reached. The
// capture and the outline go through `overlay` when there is one (sway_window_system.h).
std::unique_ptr<WindowSystem> OpenSwayWindowSystem(Overlay* overlay = nullptr, PointerDelivery* delivery = nullptr);

// What the programs write to stderr, and nothing else, before they end with exit code 1 when their
// connection to sway has broken (fensterlot-info after its name: cli/session_messages.h).
inline constexpr std::string_view kSwayConnectionLostLine = "Die Verbindung zu sway ist abgebrochen.\n";
// The same where sway sent a reply past the bounds (sway_ipc_frame.h, sway_reply_check.h), refused
// unread; the numbers are those bounds.
inline constexpr std::string_view kSwayReplyOverLimitLine =
    "sway hat eine Antwort über den Grenzen geschickt (größer als 16 MiB, mit mehr als 1000000 Werten "
    "oder tiefer als 1000 Ebenen verschachtelt); die Verbindung zu sway ist beendet.\n";

// For a window system opened by OpenSwayWindowSystem: whether its connection has broken (every
// answer since is as if every window had gone), and its root's handle (0 when sway cannot be
// asked). Another window system's connection never breaks, and has no root here.
bool SwayConnectionBroken(const WindowSystem& ws);
Hwnd SwayRootWindow(WindowSystem& ws);
// The line for a connection broken: kSwayReplyOverLimitLine or kSwayConnectionLostLine.
std::string_view SwayLostLine(const WindowSystem& ws);

}  // namespace winops::sway
