// An X server of the test's own that the test stops and kills, a relay that holds its answers back, and a program run on it.
#include "helper/own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

extern char** environ;

namespace fensterlot::testing {
namespace {

// Both ends of a pipe, closed when it goes unless taken.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    int Take(int end) { return std::exchange(fds[end], -1); }
};

// posix_spawn's file actions, destroyed when they go.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string LockFile(int display) { return "/tmp/.X" + std::to_string(display) + "-lock"; }
std::string SocketName(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

// A Unix socket address; an abstract one (Linux) has a NUL before the name and no NUL after it.
socklen_t UnixAddress(const std::string& name, bool abstract, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, name.data(), std::min(name.size(), sizeof address.sun_path - 1 - offset));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
}

// Connects to an X server's local socket as xcb does: the abstract name first, then the file.
int ConnectToServer(const std::string& name) {
    for (bool abstract : {true, false}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const socklen_t length = UnixAddress(name, abstract, address);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
        close(fd);
    }
    return -1;
}

// Whether the process named in an X server's lock file runs; a lock left by a test that was killed
// names none.
bool LockHolderRuns(const std::string& lock) {
    std::ifstream in(lock);
    long pid = 0;
    return !(in >> pid) || pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

OwnXServer::OwnXServer() {
    Pipe displayFd;
    FileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, displayFd.fds[1], 3);
    posix_spawn_file_actions_addopen(&files.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                       "-noreset"};
    const auto argv = Pointers(arguments);
    if (posix_spawnp(&pid_, "Xvfb", &files.actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start Xvfb");
    }
    close(displayFd.Take(1));
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd fd{displayFd.fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&fd, 1, 20000) > 0 && read(fd.fd, &c, 1) == 1 && c != '\n') number += c;
    if (number.empty() || c != '\n') {
        Kill();
        throw std::runtime_error("Xvfb did not start");
    }
    display_ = ":" + number;
}

OwnXServer::~OwnXServer() {
    if (pid_ > 0) Kill();
}

void OwnXServer::Freeze() { kill(pid_, SIGSTOP); }

Clock::time_point OwnXServer::Kill() {
    const Clock::time_point at = Clock::now();
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // A killed server leaves its lock and its socket file behind.
    if (!display_.empty()) {
        const int number = std::stoi(display_.substr(1));
        unlink(LockFile(number).c_str());
        unlink(SocketName(number).c_str());
    }
    return at;
}

AnswerHoldingRelay::AnswerHoldingRelay(const std::string& serverDisplay, std::size_t answerBytes)
    : serverSocket_(SocketName(std::stoi(serverDisplay.substr(1)))), answerBytes_(answerBytes) {
    if (pipe2(stop_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // A display number of its own: its lock file keeps the servers that tests start off it, as an
    // X server's own lock does.
    for (int number = 900; number < 1000 && listener_ < 0; ++number) {
        const std::string lock = LockFile(number);
        int lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (lockFd < 0 && !LockHolderRuns(lock)) {
            unlink(lock.c_str());
            lockFd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        }
        if (lockFd < 0) continue;
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
        WriteAll(lockFd, pid, static_cast<std::size_t>(length));
        close(lockFd);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        const socklen_t addressLength = UnixAddress(SocketName(number), true, address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), addressLength) == 0 && listen(fd, 1) == 0) {
            listener_ = fd;
            lockFile_ = lock;
            display_ = ":" + std::to_string(number);
        } else {
            close(fd);
            unlink(lock.c_str());
        }
    }
    if (listener_ < 0) throw std::runtime_error("no free display for the relay");
    thread_ = std::thread([this] { Relay(); });
}

AnswerHoldingRelay::~AnswerHoldingRelay() {
    const char stop = 0;
    WriteAll(stop_[1], &stop, 1);
    thread_.join();
    close(listener_);
    unlink(lockFile_.c_str());
    for (int fd : stop_) close(fd);
}

void AnswerHoldingRelay::Relay() {
    pollfd first[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(first, 2, -1) <= 0 || (first[1].revents & POLLIN)) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ConnectToServer(serverSocket_);
    // The setup reply begins with 8 bytes, the last two its further length in 4-byte units (in the
    // client's byte order: xcb's own, little-endian here).
    unsigned char head[8];
    std::size_t headSeen = 0;
    std::size_t passed = 0;
    std::optional<std::size_t> limit;
    while (server >= 0) {
        pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) break;
        char buffer[1 << 16];
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0 || !WriteAll(server, buffer, static_cast<std::size_t>(n))) break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            // The server hung up: so does the relay, on the client.
            const ssize_t n = read(server, buffer, sizeof buffer);
            if (n <= 0) break;
            auto size = static_cast<std::size_t>(n);
            for (std::size_t i = 0; i < size && headSeen < sizeof head; ++i) head[headSeen++] = static_cast<unsigned char>(buffer[i]);
            if (!limit && headSeen == sizeof head) limit = sizeof head + 4 * static_cast<std::size_t>(head[6] | (head[7] << 8)) + answerBytes_;
            const std::size_t through = limit ? std::min(size, *limit - passed) : size;
            if (!WriteAll(client, buffer, through)) break;
            passed += through;
            if (through < size) holdsAnswers_ = true;
        }
    }
    close(client);
    if (server >= 0) close(server);
}

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::string& display) {
    std::string runtime = "/tmp/fensterlot-runtime-XXXXXX";
    if (mkdtemp(runtime.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    runtimeDir_ = runtime;
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "XAUTHORITY" && name != "WAYLAND_DISPLAY" && name != "XDG_RUNTIME_DIR")
            environment.emplace_back(entry);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("XDG_RUNTIME_DIR=" + runtimeDir_);
    std::vector<std::string> argvStrings{path};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());

    Pipe out, err;
    FileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, out.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, err.fds[1], STDERR_FILENO);
    const auto argv = Pointers(argvStrings);
    const auto envp = Pointers(environment);
    if (posix_spawn(&pid_, path.c_str(), &files.actions, nullptr, argv.data(), envp.data()) != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + path);
    }
    close(out.Take(1));
    close(err.Take(1));
    reader_ = std::thread([this, outFd = out.Take(0), errFd = err.Take(0)] { ReadOutputs(outFd, errFd); });
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0 && !end_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
}

void ChildProgram::ReadOutputs(int outFd, int errFd) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out_, &err_};
    for (int remaining = 2; remaining > 0;) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[1 << 16];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                const std::lock_guard<std::mutex> lock(mutex_);
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --remaining;
            }
        }
    }
}

bool ChildProgram::Running() {
    if (end_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    end_ = End{Clock::now(), WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
    return false;
}

long ChildProgram::WriteCalls() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "syscw:") return value;
    return 0;
}

std::optional<ChildProgram::End> ChildProgram::WaitForEnd(std::chrono::milliseconds limit) {
    if (!WaitFor([this] { return !Running(); }, limit)) return std::nullopt;
    // Its outputs are complete once both pipes have reached their end.
    if (reader_.joinable()) reader_.join();
    End end = *end_;
    end.out = out_;
    end.err = err_;
    return end;
}

}  // namespace fensterlot::testing
