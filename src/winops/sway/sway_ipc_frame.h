// The i3-ipc framing, bytes in and messages out: magic, payload length, type, payload; nothing else is read or written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace winops::sway {

struct IpcMessage {
    std::uint32_t type = 0;
    std::string payload;
};

// The largest payload taken from sway: a tree of more than 10,000 views (sway writes some 1.2 KB
// a view). A longer one is refused on its header.
inline constexpr std::uint32_t kLargestPayload = 16u << 20;
inline constexpr std::size_t kIpcHeaderSize = 14;

// One message as i3-ipc puts it on the socket (lengths and types in the host's byte order, as
// sway's own are: sway only speaks to processes on the same machine).
std::string EncodeIpcMessage(std::uint32_t type, std::string_view payload);

// Takes the bytes of a stream as they come, in pieces of any size, and gives the messages in them.
// A stream that is no i3-ipc (another magic) or announces a payload past kLargestPayload is
// refused for good where it goes wrong: the messages before are given, nothing after is read.
class IpcDecoder {
public:
    enum class Refusal { None, BadMagic, TooLarge };

    // Takes `bytes`; once refused, takes nothing more.
    void Feed(std::string_view bytes);
    // The next whole message fed, if there is one.
    std::optional<IpcMessage> Next();
    // How many more bytes the message begun needs (a header's worth when none is begun, 0 once
    // refused); a reader that reads no more than this never takes a byte of the message after.
    std::size_t Wanted() const;
    // Why the stream was refused, once every message before that point has been given.
    Refusal refusal() const;

private:
    void Check();

    std::string buffer_;  // the bytes of the messages not yet given, from a message's start
    Refusal refused_ = Refusal::None;
};

}  // namespace winops::sway
