// fensterlot-info against a sway socket of the test's own: a bad title costs nothing, a reply past the bounds and a socket that never accepts end it with their lines, and sway is found without SWAYSOCK.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "helper/own_x_server.h"
#include "winops/sway/fake_sway_server.h"
#include "winops/sway/sway_fixture.h"
#include "winops/sway/sway_ipc.h"
#include "winops/sway/sway_open.h"
#include "winops/sway/sway_reply_check.h"

namespace {

using fensterlot::testing::ChildProgram;
using winops::sway::testing::FakeSwayServer;
using winops::sway::testing::Frame;
using namespace std::chrono_literals;

// Serves `tree` for get_tree, and takes subscriptions.
FakeSwayServer::Responder Serving(std::string tree) {
    return [tree = std::move(tree)](std::uint32_t type, const std::string&) {
        if (type == winops::sway::kSubscribe) return FakeSwayServer::Reply{Frame(type, R"({"success":true})")};
        return FakeSwayServer::Reply{type == winops::sway::kGetTree ? tree : Frame(type, "[]")};
    };
}

ChildProgram::End RunInfo(const std::vector<std::string>& environment, std::chrono::milliseconds limit = 20s) {
    ChildProgram info(FENSTERLOT_INFO, {"tree"}, environment);
    const std::optional<ChildProgram::End> end = info.WaitForEnd(limit);
    if (!end) throw std::runtime_error("fensterlot-info did not end within " + std::to_string(limit.count()) + " ms");
    return *end;
}

std::string FixtureWithTitle(const std::string& title) {
    std::string tree = winops::sway::testing::FixtureTree(1);
    const std::string old = "\"Oben\"";
    tree.replace(tree.find(old), old.size(), "\"" + title + "\"");
    return tree;
}

// sway passes an Xwayland window's Latin-1 WM_NAME on unchecked.
TEST(InfoSwayReply, latin1_title_shows_as_replacement_and_the_tree_stays_whole) {
    FakeSwayServer server(Serving(Frame(winops::sway::kGetTree, FixtureWithTitle("M\xfcller"))));
    const ChildProgram::End end = RunInfo({"WAYLAND_DISPLAY=wayland-4711", "SWAYSOCK=" + server.Path()});
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_NE(end.out.find("M\uFFFDller"), std::string::npos) << end.out;
    EXPECT_NE(end.out.find("xterm-probe"), std::string::npos) << end.out;
}

std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST(InfoSwayReply, reply_past_the_bounds_ends_it_with_its_line) {
    const std::uint32_t tooLong = winops::sway::kLargestPayload + 1;
    const std::string header = Frame(winops::sway::kGetTree, "");
    const std::vector<std::pair<const char*, std::string>> replies{
        {"too deep", Frame(winops::sway::kGetTree, "{\"nodes\":" + Nested(winops::sway::kDeepestNesting) + "}")},
        {"too large", header.substr(0, 6) + std::string(reinterpret_cast<const char*>(&tooLong), 4) + header.substr(10)}};
    for (const auto& [name, reply] : replies) {
        SCOPED_TRACE(name);
        FakeSwayServer server(Serving(reply));
        const ChildProgram::End end = RunInfo({"WAYLAND_DISPLAY=wayland-4711", "SWAYSOCK=" + server.Path()});
        EXPECT_EQ(end.exitCode, 1);
        EXPECT_EQ(end.err, "fensterlot-info: " + std::string(winops::sway::kSwayReplyOverLimitLine));
    }
}

// A listener whose backlog is full: a connect to it waits until one is accepted, which never comes.
class StuckListener {
public:
    StuckListener() {
        std::string dir = "/tmp/fensterlot-stuck-XXXXXX";
        if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = dir;
        path_ = dir_ + "/sway-ipc.sock";
        std::strncpy(address_.sun_path, path_.c_str(), sizeof address_.sun_path - 1);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || bind(listener_, Address(), sizeof address_) != 0 || listen(listener_, 0) != 0)
            throw std::runtime_error("cannot listen on " + path_);
        // A backlog of 0 takes one connection; the next one waits.
        while (true) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            waiting_.push_back(fd);
            if (connect(fd, Address(), sizeof address_) != 0) {
                full_ = errno == EAGAIN;
                break;
            }
        }
    }
    ~StuckListener() {
        for (const int fd : waiting_) close(fd);
        close(listener_);
        std::filesystem::remove_all(dir_);
    }
    const std::string& Path() const { return path_; }
    bool Full() const { return full_; }

private:
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address_); }

    std::string dir_, path_;
    sockaddr_un address_{AF_UNIX, {}};
    int listener_ = -1;
    std::vector<int> waiting_;
    bool full_ = false;
};

TEST(InfoSwayReply, socket_that_never_accepts_ends_it_within_the_connects_deadline) {
    StuckListener listener;
    ASSERT_TRUE(listener.Full()) << "the listener's backlog did not fill";
    // The connect waits 3 s at most (SwayIpc::kTimeout), and nothing else waits.
    const ChildProgram::End end = RunInfo({"WAYLAND_DISPLAY=wayland-4711", "SWAYSOCK=" + listener.Path()}, 4s);
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.err.rfind("fensterlot-info: sway antwortet nicht an SWAYSOCK=" + listener.Path() + "; ", 0), 0u)
        << end.err;
}

// Without SWAYSOCK, the socket a live sway of ours made in the runtime directory; here that
// sway is the test itself.
TEST(InfoSwayReply, sway_found_in_the_runtime_directory_without_swaysock) {
    FakeSwayServer server(Serving(Frame(winops::sway::kGetTree, FixtureWithTitle("Gefunden"))));
    const std::filesystem::path dir = std::filesystem::path(server.Path()).parent_path();
    const std::filesystem::path name =
        dir / ("sway-ipc." + std::to_string(getuid()) + "." + std::to_string(getpid()) + ".sock");
    std::filesystem::create_symlink(server.Path(), name);
    const ChildProgram::End end = RunInfo({"WAYLAND_DISPLAY=wayland-4711", "XDG_RUNTIME_DIR=" + dir.string()});
    EXPECT_EQ(end.exitCode, 0) << end.err;
    EXPECT_NE(end.out.find("Gefunden"), std::string::npos) << end.out;
}

}  // namespace
