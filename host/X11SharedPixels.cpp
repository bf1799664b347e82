#include "host/X11SharedPixels.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace hexhive {
namespace {

// The memory goes to the server as a file descriptor, which only a local socket
// carries: sending one over a network connection would break the connection.
bool LocalConnection(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address),
                       &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool TakesMemoryAsFile(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm == nullptr || shm->present == 0) {
        return false;
    }
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    const bool takes =
        version != nullptr && (version->major_version > 1 ||
                               (version->major_version == 1 && version->minor_version >= 2));
    free(version);
    return takes;
}

} // namespace

std::unique_ptr<X11SharedPixels> X11SharedPixels::Attach(xcb_connection_t* connection,
                                                         std::size_t capacity) {
    if (!LocalConnection(connection) || !TakesMemoryAsFile(connection)) {
        return nullptr;
    }
    const int file = memfd_create("hexhive-pixels", MFD_CLOEXEC);
    if (file < 0) {
        return nullptr;
    }
    void* memory = MAP_FAILED;
    if (ftruncate(file, static_cast<off_t>(capacity)) == 0) {
        memory = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    }
    if (memory == MAP_FAILED) {
        close(file);
        return nullptr;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    // The server only reads the memory. The connection closes the file once sent.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_shm_attach_fd_checked(connection, segment, file, /*read_only=*/1));
    if (error != nullptr) {
        free(error);
        munmap(memory, capacity);
        return nullptr;
    }
    return std::unique_ptr<X11SharedPixels>(
        new X11SharedPixels(connection, segment, memory, capacity));
}

X11SharedPixels::X11SharedPixels(xcb_connection_t* connection, std::uint32_t segment, void* memory,
                                 std::size_t capacity)
    : connection_(connection), segment_(segment), memory_(memory), places_(capacity) {}

X11SharedPixels::~X11SharedPixels() {
    xcb_shm_detach(connection_, segment_);
    munmap(memory_, places_.capacity());
}

bool X11SharedPixels::Put(std::uint32_t drawable, std::uint32_t gc, const std::uint32_t* pixels,
                          std::uint16_t width, std::uint16_t height, std::int16_t x,
                          std::int16_t y) {
    const std::size_t bytes = std::size_t{width} * height * 4;
    const std::optional<RingPlaces::Place> place = places_.Next(bytes);
    if (!place) {
        return false;
    }
    if (place->catchUpFirst) {
        // The server answers a request only after it is done with every request
        // before it, the puts that read this memory among them.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    std::memcpy(static_cast<char*>(memory_) + place->offset, pixels, bytes);
    xcb_shm_put_image(connection_, drawable, gc, width, height, 0, 0, width, height, x, y, 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, /*send_event=*/0, segment_,
                      static_cast<std::uint32_t>(place->offset));
    return true;
}

} // namespace hexhive
