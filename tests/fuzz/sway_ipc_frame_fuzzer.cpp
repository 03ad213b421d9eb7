// Fuzzes the i3-ipc framing and the repair of replies: the messages given are the stream's own bytes, a refusal has its reason, and every payload comes out well-formed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "winops/sway/sway_ipc_frame.h"
#include "winops/sway/sway_reply_check.h"
#include "winops/utf8.h"

namespace {

using winops::sway::IpcDecoder;

void Check(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", property);
    std::abort();
}

// Walks the text part by part and stops at the first malformed one; empty text counts as
// well-formed. The loop ends only because a well-formed part has a length above zero.
bool WellFormed(std::string_view text) {
    while (!text.empty()) {
        const winops::Utf8Part part = winops::FirstUtf8Part(text);
        if (!part.wellFormed) return false;
        text.remove_prefix(part.length);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte: the size of the pieces the stream comes in (1 to 256 bytes).
    const std::size_t piece = std::size_t{data[0]} + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
    IpcDecoder decoder;
    std::string given;  // the messages given, framed again
    // The last piece may be shorter, since substr stops at the stream's end.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        decoder.Feed(stream.substr(at, piece));
        // Drained after each piece, as one piece can complete several messages; the checks on what
        // is left rely on no whole message still waiting.
        while (std::optional<winops::sway::IpcMessage> message = decoder.Next()) {
            given += winops::sway::EncodeIpcMessage(message->type, message->payload);
            std::string repaired = message->payload;
            const bool taken = winops::sway::RepairReply(repaired);
            Check(WellFormed(repaired), "a repaired payload is well-formed UTF-8");
            std::string again = repaired;
            Check(winops::sway::RepairReply(again) == taken && again == repaired, "a repair repairs once");
        }
    }
    // Must come before the next line: substr throws if more bytes were given than the stream
    // holds.
    Check(stream.substr(0, given.size()) == given, "the messages are the stream's bytes, in order");
    const std::string_view rest = stream.substr(given.size());
    std::uint32_t length = 0;
    // The length field follows the six magic bytes; it stays 0 while the header is incomplete.
    if (rest.size() >= winops::sway::kIpcHeaderSize) std::memcpy(&length, rest.data() + 6, sizeof length);
    switch (decoder.refusal()) {
        case IpcDecoder::Refusal::None:
            Check(rest.size() < winops::sway::kIpcHeaderSize + length, "what is left is no whole message");
            // With the 14-byte header, a payload length of 10 and 17 bytes left over, 14 + 10 - 17
            // = 7 are wanted.
            Check(decoder.Wanted() == winops::sway::kIpcHeaderSize + (rest.size() >= winops::sway::kIpcHeaderSize ? length : 0) - rest.size(),
                  "it wants the rest of the message begun");
            break;
        case IpcDecoder::Refusal::BadMagic:
            // A short rest is compared with as much of the magic as it could hold: "i3x" may be
            // refused, "i3-" may not.
            Check(std::string_view("i3-ipc").substr(0, rest.size()) != rest.substr(0, 6), "refused for its magic");
            break;
        case IpcDecoder::Refusal::TooLarge:
            // An incomplete header leaves length at 0, so it cannot justify this refusal.
            Check(rest.compare(0, 6, "i3-ipc") == 0 && length > winops::sway::kLargestPayload, "refused for its length");
            break;
    }
    return 0;
}
