// Finding sway's socket without SWAYSOCK: the socket of a live sway of ours in XDG_RUNTIME_DIR, none of a process gone or of another user.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "winops/sway/sway_socket.h"

namespace winops::sway::testing {
namespace {

// A runtime directory of the test's own, with sockets (bound, as sway's are) of the names given.
class RuntimeDir {
public:
    RuntimeDir() {
        std::string dir = "/tmp/fensterlot-sway-socket-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = dir;
    }
    ~RuntimeDir() {
        for (const int fd : sockets_) close(fd);
        std::filesystem::remove_all(path_);
    }
    const std::string& Path() const { return path_; }
    std::string Socket(const std::string& name) {
        const std::string path = path_ + "/" + name;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot bind " + path);
        sockets_.push_back(fd);
        return path;
    }

private:
    std::string path_;
    std::vector<int> sockets_;
};

std::string Name(uid_t uid, pid_t pid) { return "sway-ipc." + std::to_string(uid) + "." + std::to_string(pid) + ".sock"; }

// The number of a process that has ended and been reaped.
pid_t EndedPid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SwaySocket, found_for_a_live_sway_of_ours_only) {
    RuntimeDir dir;
    const uid_t uid = getuid();
    // A socket left by a sway that has ended, another user's, and a file that is no socket.
    dir.Socket(Name(uid, EndedPid()));
    dir.Socket(Name(uid + 1, getpid()));
    std::ofstream(dir.Path() + "/" + Name(uid, getppid())) << "no socket";
    dir.Socket("sway-ipc." + std::to_string(uid) + "." + std::to_string(getpid()) + "x.sock");
    EXPECT_EQ(FindSwaySocket(nullptr, dir.Path().c_str(), uid), "");
    const std::string live = dir.Socket(Name(uid, getpid()));
    EXPECT_EQ(FindSwaySocket(nullptr, dir.Path().c_str(), uid), live);
    EXPECT_EQ(FindSwaySocket("", dir.Path().c_str(), uid), live);
    // SWAYSOCK, where it is set, is taken as it is.
    EXPECT_EQ(FindSwaySocket("/elsewhere/sway.sock", dir.Path().c_str(), uid), "/elsewhere/sway.sock");
}

TEST(SwaySocket, none_without_a_runtime_directory) {
    EXPECT_EQ(FindSwaySocket(nullptr, nullptr, getuid()), "");
    EXPECT_EQ(FindSwaySocket(nullptr, "", getuid()), "");
    EXPECT_EQ(FindSwaySocket(nullptr, "/nonexistent/runtime", getuid()), "");
}

}  // namespace
}  // namespace winops::sway::testing
