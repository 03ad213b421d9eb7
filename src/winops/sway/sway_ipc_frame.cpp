// The i3-ipc framing, bytes in and messages out: magic, payload length, type, payload.
#include "winops/sway/sway_ipc_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace winops::sway {
namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
static_assert(sizeof kMagic + 8 == kIpcHeaderSize);

std::uint32_t Word(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

}  // namespace

std::string EncodeIpcMessage(std::uint32_t type, std::string_view payload) {
    std::string message(kMagic, sizeof kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    message.append(payload);
    return message;
}

void IpcDecoder::Feed(std::string_view bytes) {
    if (refused_ != Refusal::None) return;
    buffer_.append(bytes);
    Check();
}

void IpcDecoder::Check() {
    // Every header fed is judged at once, whole or begun: a reader that reads no more than
    // Wanted() learns of a refused length before it reads a byte of that payload. The messages
    // before a refused header are still given.
    std::size_t at = 0;
    while (at < buffer_.size()) {
        const std::size_t have = buffer_.size() - at;
        if (std::memcmp(buffer_.data() + at, kMagic, std::min(have, sizeof kMagic)) != 0) {
            refused_ = Refusal::BadMagic;
        } else if (have >= kIpcHeaderSize && Word(buffer_, at + sizeof kMagic) > kLargestPayload) {
            refused_ = Refusal::TooLarge;
        }
        if (refused_ != Refusal::None) {
            buffer_.resize(at);
            return;
        }
        if (have < kIpcHeaderSize) return;
        at += kIpcHeaderSize + Word(buffer_, at + sizeof kMagic);
    }
}

std::optional<IpcMessage> IpcDecoder::Next() {
    if (buffer_.size() < kIpcHeaderSize) return std::nullopt;
    const std::uint32_t length = Word(buffer_, sizeof kMagic);
    if (buffer_.size() - kIpcHeaderSize < length) return std::nullopt;
    IpcMessage message;
    message.type = Word(buffer_, sizeof kMagic + 4);
    if (buffer_.size() == kIpcHeaderSize + length) {
        // The only message there: its bytes are moved, not copied.
        buffer_.erase(0, kIpcHeaderSize);
        message.payload = std::move(buffer_);
        buffer_.clear();
    } else {
        message.payload = buffer_.substr(kIpcHeaderSize, length);
        buffer_.erase(0, kIpcHeaderSize + length);
    }
    return message;
}

IpcDecoder::Refusal IpcDecoder::refusal() const { return buffer_.empty() ? refused_ : Refusal::None; }

std::size_t IpcDecoder::Wanted() const {
    if (refused_ != Refusal::None) return 0;
    if (buffer_.size() < kIpcHeaderSize) return kIpcHeaderSize - buffer_.size();
    const std::size_t whole = kIpcHeaderSize + Word(buffer_, sizeof kMagic);
    return buffer_.size() < whole ? whole - buffer_.size() : 0;
}

}  // namespace winops::sway
