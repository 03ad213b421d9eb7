// An X server of the test's own that the test stops and kills, a relay that holds its answers back, and a program run on it.
#include "helper/own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "helper/pipe.h"

// Starts child processes with posix_spawn, steers them by signals and talks to them through pipes
// and a socket. OwnXServer learns from a pipe which display Xvfb took, and that number later names
// the files to remove after a kill. AnswerHoldingRelay counts the bytes coming from a server and
// lets them through up to a limit worked out from the setup reply. ChildProgram shares its output
// strings between a reader thread and the test's thread under mutex_, while the process itself is
// signalled and reaped from the test's side.
extern char** environ;

namespace fensterlot::testing {
namespace {

// posix_spawn's file actions, destroyed when they go.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// The pointers lead into the strings themselves, so `strings` must outlive the result and stay
// unchanged while it is used. The null at the end is how posix_spawn finds the end of argv and
// envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

OwnXServer::OwnXServer() {
    Pipe displayFd;
    FileActions files;
    // A descriptor made by dup2 lacks the close-on-exec flag that the pipe's own ends carry, so
    // Xvfb inherits it under the number given to -displayfd.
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
    // With no write end left here, the pipe reaches its end if Xvfb exits without writing a
    // number.
    close(displayFd.Take(1));
    // Xvfb writes its display number once it takes connections.
    std::string pending;
    const std::optional<std::string> number = ReadLine(displayFd.fds[0], pending, std::chrono::seconds(20));
    // A constructor that throws runs no destructor, so the process is killed here. display_ is
    // still empty, and Kill then removes no files.
    if (!number || number->empty()) {
        Kill();
        throw std::runtime_error("Xvfb gave no display number within 20 s");
    }
    display_ = ":" + *number;
}

OwnXServer::~OwnXServer() {
    if (pid_ > 0) Kill();
}

void OwnXServer::Freeze() { kill(pid_, SIGSTOP); }

// Needs a running child: pid_ is -1 afterwards, which is why the destructor checks it before
// calling. SIGKILL also ends a server that Freeze has stopped.
Clock::time_point OwnXServer::Kill() {
    // Taken before the signal, so whatever a client does because of the kill comes after this
    // moment.
    const Clock::time_point at = Clock::now();
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // A killed server leaves its lock and its socket file behind.
    if (!display_.empty()) {
        // The colon is cut off first: ":7" gives 7.
        const int number = std::stoi(display_.substr(1));
        unlink(DisplayLockFile(number).c_str());
        unlink(DisplaySocketFile(number).c_str());
    }
    return at;
}

AnswerHoldingRelay::AnswerHoldingRelay(const std::string& serverDisplay, std::size_t answerBytes)
    : answerBytes_(answerBytes), relay_(serverDisplay, *this) {}

// Returns how many of the `size` bytes, counted from the front, may go on. With head_[6] = 16 and
// head_[7] = 2 the further length is 16 + 512 = 528 units, or 2112 bytes; with the head's 8 and an
// answerBytes_ of 100 the limit is 2220.
std::size_t AnswerHoldingRelay::FromServer(const char* data, std::size_t size) {
    // The setup reply begins with 8 bytes, the last two its further length in 4-byte units (in the
    // client's byte order: xcb's own, little-endian here).
    for (std::size_t i = 0; i < size && headSeen_ < sizeof head_; ++i) head_[headSeen_++] = static_cast<unsigned char>(data[i]);
    // Set once only: the head may come in pieces over several calls, and until it is whole
    // everything passes.
    if (!limit_ && headSeen_ == sizeof head_)
        limit_ = sizeof head_ + 4 * static_cast<std::size_t>(head_[6] | (head_[7] << 8)) + answerBytes_;
    // The subtraction cannot wrap: passed_ is below 8 until the limit is known and is held to the
    // limit afterwards. At 2200 passed of 2220, a block of 64 bytes gets 20 through.
    const std::size_t through = limit_ ? std::min(size, *limit_ - passed_) : size;
    passed_ += through;
    if (through < size) holdsAnswers_ = true;
    return through;
}

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::string& display)
    : ChildProgram(path, arguments, std::vector<std::string>{"DISPLAY=" + display}) {}

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& windowSystem) {
    std::string runtime = "/tmp/fensterlot-runtime-XXXXXX";
    // mkdtemp writes the name it chose over the X's in `runtime`, so the string is copied only
    // afterwards.
    if (mkdtemp(runtime.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    runtimeDir_ = runtime;
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry = *variable;
        // An entry without "=" counts as a name in full, since substr then takes everything.
        const std::string_view name = entry.substr(0, entry.find('='));
        if (name != "DISPLAY" && name != "XAUTHORITY" && name != "WAYLAND_DISPLAY" && name != "SWAYSOCK" &&
            name != "XDG_RUNTIME_DIR")
            environment.emplace_back(entry);
    }
    // The loop has dropped the inherited values of these names, so no earlier entry hides the ones
    // added here.
    environment.insert(environment.end(), windowSystem.begin(), windowSystem.end());
    environment.push_back("XDG_RUNTIME_DIR=" + runtimeDir_);
    std::vector<std::string> argvStrings{path};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());

    Pipe out, err;
    // Its stdin a socket rather than a pipe: a write after it has gone fails instead of raising SIGPIPE.
    int in[2];
    // Close-on-exec keeps input_ out of this child and later ones; a copy there would hold the
    // program's stdin open after the test closes its end.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) throw std::runtime_error("socketpair failed");
    input_ = in[1];
    FileActions files;
    posix_spawn_file_actions_adddup2(&files.actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, out.fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files.actions, err.fds[1], STDERR_FILENO);
    const auto argv = Pointers(argvStrings);
    const auto envp = Pointers(environment);
    const int spawned = posix_spawn(&pid_, path.c_str(), &files.actions, nullptr, argv.data(), envp.data());
    close(in[0]);
    if (spawned != 0) {
        pid_ = -1;
        // The destructor does not run after a throw here, so input_ is closed by hand; the pipes
        // and file actions close themselves.
        close(input_);
        throw std::runtime_error("cannot start " + path);
    }
    // The reader sees the end of an output only when no write end is left, so the test's own must
    // go.
    close(out.Take(1));
    close(err.Take(1));
    // The thread now owns both read ends. Take leaves -1 in the pipes, so their destructors do not
    // close them as well.
    reader_ = std::thread([this, outFd = out.Take(0), errFd = err.Take(0)] { ReadOutputs(outFd, errFd); });
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0 && !end_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(input_);
    // A process it started may still hold its outputs: the reader stops without their end.
    const char stop = 0;
    WriteAll(stopReading_.fds[1], &stop, 1);
    // The thread uses this object's members, so it must have ended before they are destroyed.
    if (reader_.joinable()) reader_.join();
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
}

// Runs on reader_. It reads both outputs through one poll, so a program that fills one pipe is not
// blocked while the other is being waited for.
void ChildProgram::ReadOutputs(int outFd, int errFd) {
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {stopReading_.fds[0], POLLIN, 0}};
    std::string* sinks[2] = {&out_, &err_};
    for (int remaining = 2; remaining > 0;) {
        // A failed poll, such as one interrupted by a signal, is simply tried again.
        if (poll(fds, 3, -1) < 0) continue;
        // Looked at before the outputs, so a request to stop wins over output still waiting.
        if (fds[2].revents != 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[1 << 16];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // Held only for the append, not during poll or read, so NextLine and ErrSoFar are
                // not kept waiting by a silent program.
                const std::lock_guard<std::mutex> lock(mutex_);
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so an ended output no longer wakes it. A read
                // error counts as an end too.
                fds[i].fd = -1;
                --remaining;
            }
        }
    }
    for (int i = 0; i < 2; ++i)
        if (fds[i].fd >= 0) close(fds[i].fd);
    const std::lock_guard<std::mutex> lock(mutex_);
    // Also set when the thread was told to stop, so it means that no more will be added.
    outputsEnded_ = true;
}

bool ChildProgram::OutputsEnded() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return outputsEnded_;
}

// One send may take only part: if 60 of 100 bytes go, the next starts at 60 with 40 left. An empty
// text gives true without a call.
bool ChildProgram::Send(const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = send(input_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> ChildProgram::NextLine(std::chrono::milliseconds limit) {
    std::optional<std::string> line;
    WaitFor(
        [&] {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Looked for before outputsEnded_ counts, so lines already read still come out after
            // the program has ended. From "a\nb" it takes "a" and leaves "b", which without a
            // newline is never returned as a line but stays for End::out.
            const std::size_t newline = out_.find('\n');
            if (newline != std::string::npos) {
                line = out_.substr(0, newline);
                out_.erase(0, newline + 1);
            }
            return line.has_value() || outputsEnded_;
        },
        limit);
    return line;
}

std::string ChildProgram::ErrSoFar() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

bool ChildProgram::Running() {
    if (end_) return false;
    int status = 0;
    // This reaps the process, which works only once, so the result is kept in end_ and later calls
    // return early. An exit with code 3 gives 3, an end by signal gives -1.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    end_ = End{Clock::now(), WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
    return false;
}

void ChildProgram::Signal(int signal) {
    // Until Running has reaped the process its pid cannot be given to another, so the signal
    // reaches the right one.
    if (Running()) kill(pid_, signal);
}

long ChildProgram::WriteCalls() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string name;
    long value = 0;
    // The file is made of pairs such as "syscw: 12", read one at a time. The result is 0 if it
    // cannot be read, as after the process has been reaped.
    while (io >> name >> value)
        if (name == "syscw:") return value;
    return 0;
}

std::optional<ChildProgram::End> ChildProgram::WaitForEnd(std::chrono::milliseconds limit) {
    // Its outputs are complete once both pipes have reached their end.
    if (!WaitFor([this] { return !Running() && OutputsEnded(); }, limit)) return std::nullopt;
    // After the join nothing else writes out_ and err_, so they are read without the lock. The
    // check lets a second call give the same result again.
    if (reader_.joinable()) reader_.join();
    End end = *end_;
    end.out = out_;
    end.err = err_;
    return end;
}

}  // namespace fensterlot::testing
