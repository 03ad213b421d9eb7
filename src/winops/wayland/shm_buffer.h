// One wl_shm buffer of ARGB8888 pixels in shared memory of its own (a memfd), owned whole.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>

namespace winops::wayland {

// The memory, its mapping and the wl_buffer go with the object. The compositor reads the pixels
// from the moment the buffer is attached and committed until it sends wl_buffer.release: in
// between the buffer is busy and nobody may write into it.
class ShmBuffer {
public:
    // A buffer of width x height pixels, all transparent; nullptr if the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;
    ~ShmBuffer();

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t Bytes() const { return bytes_; }
    std::span<std::uint32_t> Pixels() const;
    wl_buffer* Buffer() const { return buffer_; }

    bool Busy() const { return busy_; }
    // Attaches it to `surface` (the caller damages and commits): busy until the compositor lets go.
    void AttachTo(wl_surface* surface);
    // Called each time the compositor lets go of the buffer; may be empty.
    void OnRelease(std::function<void()> released) { released_ = std::move(released); }

private:
    ShmBuffer(int fd, void* memory, std::size_t bytes, int width, int height);
    static void Released(void* data, wl_buffer* buffer);

    int fd_;
    void* memory_;
    std::size_t bytes_;
    int width_;
    int height_;
    wl_buffer* buffer_ = nullptr;
    bool busy_ = false;
    std::function<void()> released_;
};

}  // namespace winops::wayland
