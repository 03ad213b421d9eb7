// A connection to sway's IPC socket (the i3-ipc protocol): a message out, its reply back, events as they come.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "winops/sway/sway_ipc_frame.h"

namespace winops::sway {

// The message types this backend sends; an event's type has the high bit set.
inline constexpr std::uint32_t kRunCommand = 0;
inline constexpr std::uint32_t kSubscribe = 2;
inline constexpr std::uint32_t kGetOutputs = 3;
inline constexpr std::uint32_t kGetTree = 4;
inline constexpr std::uint32_t kEventBit = 0x80000000u;

// Why a connection broke: sway went, fell silent or spoke no i3-ipc; or it sent a reply past
// the bounds (sway_ipc_frame.h, sway_reply_check.h), which is refused before it is parsed.
enum class IpcFailure { None, Lost, OverLimit };

// Owns its socket. Every wait for sway is bounded by the timeout, the connect's too: a sway that
// hangs, hangs up, says what is no i3-ipc message or sends a reply past the bounds breaks the
// connection for good, and from then on every call fails at once. Every payload received is
// repaired to well-formed UTF-8 (sway_reply_check.h) before anyone reads it. SIGPIPE is never
// raised by writing to a sway that has gone.
class SwayIpc {
public:
    static constexpr std::chrono::milliseconds kTimeout{3000};

    // Connects to the socket at `path` (SWAYSOCK); null if no one listens there, or no one takes
    // the connection within the timeout.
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
    IpcFailure Failure() const { return failure_; }
    int FileDescriptor() const { return fd_; }

private:
    SwayIpc(int fd, std::chrono::milliseconds timeout) : fd_(fd), timeout_(timeout) {}
    bool Send(std::uint32_t type, std::string_view payload);
    // Reads 1 to `size` bytes before the deadline; 0 when none came in time or the socket failed.
    std::size_t ReadSome(char* data, std::size_t size, std::chrono::steady_clock::time_point deadline);
    void Break(IpcFailure why = IpcFailure::Lost);

    int fd_ = -1;
    IpcFailure failure_ = IpcFailure::None;
    std::chrono::milliseconds timeout_;
};

}  // namespace winops::sway
