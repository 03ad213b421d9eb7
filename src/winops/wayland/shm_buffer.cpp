// One wl_shm buffer of ARGB8888 pixels in shared memory of its own (a memfd), owned whole.
#include "winops/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace winops::wayland {

// Make sizes and maps a memfd, shares it with the compositor through a short-lived wl_shm_pool,
// and returns the object that owns descriptor, mapping and wl_buffer. AttachTo sets the busy flag;
// the compositor's release event, arriving in Released, clears it and runs the callback. A caller
// writes through Pixels while the flag is clear, then attaches.
std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    const int fd = memfd_create("fensterlot-overlay", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* memory = MAP_FAILED;
    // ftruncate fills the new file with zero bytes, which ARGB8888 reads as transparent. If it
    // fails, memory stays MAP_FAILED, so one check covers both calls.
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> buffer(new ShmBuffer(fd, memory, bytes, width, height));
    // The pool is only the way to the buffer: the buffer keeps the memory once it is made.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    buffer->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<std::int32_t>(stride),
                                                WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    static const wl_buffer_listener listener{.release = &ShmBuffer::Released};
    // libwayland keeps both pointers, so the listener is static and the object must stay at its
    // address while the wl_buffer lives.
    wl_buffer_add_listener(buffer->buffer_, &listener, buffer.get());
    return buffer;
}

ShmBuffer::ShmBuffer(int fd, void* memory, std::size_t bytes, int width, int height)
    : fd_(fd), memory_(memory), bytes_(bytes), width_(width), height_(height) {}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    munmap(memory_, bytes_);
    close(fd_);
}

std::span<std::uint32_t> ShmBuffer::Pixels() const {
    return {static_cast<std::uint32_t*>(memory_), bytes_ / sizeof(std::uint32_t)};
}

void ShmBuffer::AttachTo(wl_surface* surface) {
    wl_surface_attach(surface, buffer_, 0, 0);
    busy_ = true;
}

void ShmBuffer::Released(void* data, wl_buffer*) {
    auto& self = *static_cast<ShmBuffer*>(data);
    // Cleared before the callback, so that the callback already finds the buffer free to draw
    // into.
    self.busy_ = false;
    if (self.released_) self.released_();
}

}  // namespace winops::wayland
