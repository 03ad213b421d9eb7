// A connection to sway's IPC socket (the i3-ipc protocol): a message out, its reply back, events as they come.
#include "winops/sway/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace winops::sway {
namespace {

// Frames messages on a Unix stream socket as magic bytes, a 32-bit payload length, a 32-bit type
// and the payload. Ask sends one message with Send and calls Receive until the reply of the same
// type comes; Receive takes header and payload through ReadFully. A failure partway leaves the
// position in the stream unknown, so the connection is then closed through Break rather than used
// again.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// 6 bytes of magic and two 4-byte numbers: 14 in all.
constexpr std::size_t kHeaderSize = sizeof kMagic + 8;
// No reply of sway's comes near this; a length beyond it is no i3-ipc message.
constexpr std::uint32_t kLargestPayload = 256u << 20;

}  // namespace

std::unique_ptr<SwayIpc> SwayIpc::Connect(const std::string& path, std::chrono::milliseconds timeout) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The strict bound keeps a terminating zero from the cleared address: where sun_path has 108
    // bytes, a path of 107 fits.
    if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SwayIpc>(new SwayIpc(fd, timeout));
}

SwayIpc::~SwayIpc() { Break(); }

void SwayIpc::Break() {
    if (fd_ >= 0) close(fd_);
    // Lets Break run again, as in the destructor after a failure, without closing a descriptor
    // number reused elsewhere.
    fd_ = -1;
}

bool SwayIpc::Send(std::uint32_t type, std::string_view payload) {
    if (Broken()) return false;
    // Tested before the cast to 32 bits can cut the length; nothing has been sent, so the
    // connection stays usable.
    if (payload.size() > kLargestPayload) return false;
    std::string message(kMagic, sizeof kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    message.append(payload);
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::size_t sent = 0;
    while (sent < message.size()) {
        // A peer that hung up gives an error here instead of SIGPIPE, and a full buffer returns at
        // once, leaving the waiting to poll, which keeps to the deadline.
        const ssize_t n = send(fd_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd writable{fd_, POLLOUT, 0};
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && left.count() > 0 &&
            poll(&writable, 1, static_cast<int>(left.count())) > 0)
            continue;
        // Part of the message may be out already, and the next one would be taken for its
        // remainder.
        Break();
        return false;
    }
    return true;
}

// The deadline is a point in time, so bytes trickling in do not extend it. A size of 0 succeeds at
// once, which an empty payload needs. On failure the caller must call Break.
bool SwayIpc::ReadFully(char* data, std::size_t size, std::chrono::steady_clock::time_point deadline) {
    std::size_t got = 0;
    while (got < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable{fd_, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;  // no answer in time
        const ssize_t n = recv(fd_, data + got, size - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;  // hung up, or the socket failed
        }
    }
    return true;
}

std::optional<IpcMessage> SwayIpc::Receive() {
    if (Broken()) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    char header[kHeaderSize];
    if (!ReadFully(header, sizeof header, deadline) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        Break();
        return std::nullopt;
    }
    std::uint32_t length = 0;
    IpcMessage message;
    std::memcpy(&length, header + sizeof kMagic, sizeof length);
    std::memcpy(&message.type, header + sizeof kMagic + sizeof length, sizeof message.type);
    // Checked before the resize, as a 32-bit length could otherwise demand almost 4 GiB.
    if (length > kLargestPayload) {
        Break();
        return std::nullopt;
    }
    message.payload.resize(length);
    if (!ReadFully(message.payload.data(), length, deadline)) {
        Break();
        return std::nullopt;
    }
    return message;
}

std::optional<std::string> SwayIpc::Ask(std::uint32_t type, std::string_view payload) {
    if (!Send(type, payload)) return std::nullopt;
    while (std::optional<IpcMessage> message = Receive()) {
        // Events skipped here are lost to the caller, and each further Receive starts a new
        // timeout.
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
