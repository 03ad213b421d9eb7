// Where sway's IPC socket is: SWAYSOCK, else the socket of the user's running sway in XDG_RUNTIME_DIR.
#include "winops/sway/sway_socket.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace winops::sway {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The number at the start of `text`, up to `end`, which must follow it; the rest after `end`.
std::optional<unsigned long> NumberBefore(std::string_view& text, char end) {
    unsigned long value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || stop == text.data() || stop == text.data() + text.size() || *stop != end)
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()) + 1);
    return value;
}

// The UID and PID in a name sway gives its socket: sway-ipc.UID.PID.sock.
struct SocketName {
    unsigned long uid, pid;
};

std::optional<SocketName> ParseName(std::string_view name) {
    constexpr std::string_view kPrefix = "sway-ipc.";
    if (!name.starts_with(kPrefix) || !name.ends_with(".sock")) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const std::optional<unsigned long> uid = NumberBefore(name, '.');
    const std::optional<unsigned long> pid = uid ? NumberBefore(name, '.') : std::nullopt;
    if (!pid || name != "sock") return std::nullopt;
    return SocketName{*uid, *pid};
}

bool Alive(unsigned long pid) {
    // Signal 0 asks without sending; a process of another user's (EPERM) has taken the number
    // of ours that is gone.
    return pid > 0 && pid <= static_cast<unsigned long>(INT32_MAX) && kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

std::string FindSwaySocket(const char* swaySock, const char* runtimeDir, uid_t uid) {
    if (swaySock != nullptr && *swaySock != '\0') return swaySock;
    if (runtimeDir == nullptr || *runtimeDir == '\0') return {};
    const std::unique_ptr<DIR, DirCloser> dir(opendir(runtimeDir));
    if (!dir) return {};
    std::string best;
    std::pair<long long, long long> bestTime;  // seconds and nanoseconds of its last change
    while (const dirent* entry = readdir(dir.get())) {
        const std::optional<SocketName> name = ParseName(entry->d_name);
        if (!name || name->uid != uid || !Alive(name->pid)) continue;
        const std::string path = std::string(runtimeDir) + "/" + entry->d_name;
        struct stat status {};
        if (stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) continue;
        const std::pair<long long, long long> time{status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
        if (best.empty() || time > bestTime) {
            best = path;
            bestTime = time;
        }
    }
    return best;
}

std::string SwaySocketPath() { return FindSwaySocket(std::getenv("SWAYSOCK"), std::getenv("XDG_RUNTIME_DIR"), getuid()); }

}  // namespace winops::sway
