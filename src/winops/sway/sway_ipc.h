// A connection to sway's IPC socket (the i3-ipc protocol): a message out, its reply back, events as they come.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace winops::sway {

// The message types this backend sends; an event's type has the high bit set.
inline constexpr std::uint32_t kRunCommand = 0;
inline constexpr std::uint32_t kSubscribe = 2;
inline constexpr std::uint32_t kGetOutputs = 3;
inline constexpr std::uint32_t kGetTree = 4;
inline constexpr std::uint32_t kEventBit = 0x80000000u;

struct IpcMessage {
    std::uint32_t type = 0;
    std::string payload;
};

// Owns its socket. Every wait for sway is bounded by the timeout: a sway that hangs, hangs up or
// says what is no i3-ipc message breaks the connection for good, and from then on every call fails
// at once. SIGPIPE is never raised by writing to a sway that has gone.
class SwayIpc {
public:
    static constexpr std::chrono::milliseconds kTimeout{3000};

    // Connects to the socket at `path` (SWAYSOCK); null if no one listens there.
    static std::unique_ptr<SwayIpc> Connect(const std::string& path, std::chrono::milliseconds timeout = kTimeout);
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    // Sends one message and waits for its reply, passing over the events that come before it; the
    // reply's payload, or nullopt when the connection breaks.
    std::optional<std::string> Ask(std::uint32_t type, std::string_view payload = {});
    // Whether a message has arrived, or the connection has broken, without waiting.
    bool Pending();
    // The next message, waited for; nullopt when the connection breaks.
    std::optional<IpcMessage> Receive();

    bool Broken() const { return fd_ < 0; }
    int FileDescriptor() const { return fd_; }

private:
    SwayIpc(int fd, std::chrono::milliseconds timeout) : fd_(fd), timeout_(timeout) {}
    bool Send(std::uint32_t type, std::string_view payload);
    // Reads exactly `size` bytes before the deadline.
    bool ReadFully(char* data, std::size_t size, std::chrono::steady_clock::time_point deadline);
    void Break();

    int fd_ = -1;
    std::chrono::milliseconds timeout_;
};

}  // namespace winops::sway
