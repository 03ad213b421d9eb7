// Where sway's IPC socket is: SWAYSOCK, else the socket of the user's running sway in XDG_RUNTIME_DIR.
#pragma once

#include <sys/types.h>

#include <string>

namespace winops::sway {

// `swaySock` where it is set (not null, not empty). Else the socket sway makes for itself in
// `runtimeDir` (XDG_RUNTIME_DIR), named sway-ipc.UID.PID.sock, of the user `uid` and of a process
// that is alive; of several such, the newest. Empty where there is none.
std::string FindSwaySocket(const char* swaySock, const char* runtimeDir, uid_t uid);
// The same from this process's environment and user.
std::string SwaySocketPath();

}  // namespace winops::sway
