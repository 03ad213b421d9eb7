// A connection to sway's IPC socket (the i3-ipc protocol): a message out, its reply back, events as they come.
#include "winops/sway/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "winops/sway/sway_reply_check.h"

namespace winops::sway {
namespace {

std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

bool SetSendTimeout(int fd, std::chrono::milliseconds timeout) {
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    limit.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000 * 1000);
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

// Connects `fd` before the deadline. A Unix socket's connect waits while the listener's backlog is
// full (a sway that has stopped accepting), for as long as the send timeout allows; it cannot be
// waited for with poll as a network socket's can.
bool ConnectBefore(int fd, const sockaddr_un& address, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const std::chrono::milliseconds left = Left(deadline);
        // A zero timeout would mean none at all.
        if (left.count() <= 0 || !SetSendTimeout(fd, left)) return false;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return SetSendTimeout(fd, std::chrono::milliseconds(0));
        if (errno != EINTR) return false;  // refused, or not taken in time (EAGAIN)
    }
}

}  // namespace

std::unique_ptr<SwayIpc> SwayIpc::Connect(const std::string& path, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (!ConnectBefore(fd, address, deadline)) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SwayIpc>(new SwayIpc(fd, timeout));
}

SwayIpc::~SwayIpc() { Break(); }

void SwayIpc::Break(IpcFailure why) {
    if (fd_ >= 0) {
        close(fd_);
        failure_ = why;
    }
    fd_ = -1;
}

bool SwayIpc::Send(std::uint32_t type, std::string_view payload) {
    if (Broken()) return false;
    if (payload.size() > kLargestPayload) return false;
    const std::string message = EncodeIpcMessage(type, payload);
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t n = send(fd_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const std::chrono::milliseconds left = Left(deadline);
        pollfd writable{fd_, POLLOUT, 0};
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left.count() > 0 &&
            poll(&writable, 1, static_cast<int>(left.count())) > 0)
            continue;
        Break();
        return false;
    }
    return true;
}

std::size_t SwayIpc::ReadSome(char* data, std::size_t size, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const std::chrono::milliseconds left = Left(deadline);
        pollfd readable{fd_, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;  // no answer in time
        const ssize_t n = recv(fd_, data, size, MSG_DONTWAIT);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return 0;  // hung up, or failed
    }
}

std::optional<IpcMessage> SwayIpc::Receive() {
    if (Broken()) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    IpcDecoder decoder;
    char chunk[64 * 1024];
    while (true) {
        if (std::optional<IpcMessage> message = decoder.Next()) {
            if (RepairReply(message->payload)) return message;
            Break(IpcFailure::OverLimit);
            return std::nullopt;
        }
        if (decoder.refusal() != IpcDecoder::Refusal::None) {
            Break(decoder.refusal() == IpcDecoder::Refusal::TooLarge ? IpcFailure::OverLimit : IpcFailure::Lost);
            return std::nullopt;
        }
        // No more than the message needs: the next one stays on the socket, where poll sees it.
        const std::size_t got = ReadSome(chunk, std::min(decoder.Wanted(), sizeof chunk), deadline);
        if (got == 0) {
            Break();
            return std::nullopt;
        }
        decoder.Feed(std::string_view(chunk, got));
    }
}
std::optional<std::string> SwayIpc::Ask(std::uint32_t type, std::string_view payload) {
    if (!Send(type, payload)) return std::nullopt;
    while (std::optional<IpcMessage> message = Receive()) {
        if (message->type & kEventBit) continue;  // an event of a subscription, not the reply
        if (message->type != type) break;         // a reply to nothing asked
        return std::move(message->payload);
    }
    Break();
    return std::nullopt;
}

bool SwayIpc::Pending() {
    if (Broken()) return true;
    pollfd readable{fd_, POLLIN, 0};
    while (true) {
        const int ready = poll(&readable, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        // A hang-up or a poll error counts as pending too, so that the caller goes on to Receive
        // and meets the failure there.
        return ready != 0;
    }
}

}  // namespace winops::sway
