#pragma once
// Pixels for the X server through memory it shares with the game, instead of
// through the connection's socket. A move sends a megabyte or so of boxes; in
// a request, each byte is copied into the socket by the game and out of it by
// the server. Shared, the game copies the pixels once into the memory and the
// request that puts them is a few dozen bytes. Only on a local connection to a
// server that takes shared memory as a file; elsewhere the caller sends the
// pixels in the request.

#include "host/RingPlaces.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace hexhive {

class X11SharedPixels {
  public:
    // Null where the connection cannot share memory with its server.
    [[nodiscard]] static std::unique_ptr<X11SharedPixels> Attach(xcb_connection_t* connection,
                                                                 std::size_t capacity);
    ~X11SharedPixels();
    X11SharedPixels(const X11SharedPixels&) = delete;
    X11SharedPixels& operator=(const X11SharedPixels&) = delete;

    // Puts a picture of rows without padding, in the window's 32-bit pixels,
    // onto a drawable; false when it is too large for the memory, and nothing
    // was sent.
    [[nodiscard]] bool Put(std::uint32_t drawable, std::uint32_t gc, const std::uint32_t* pixels,
                           std::uint16_t width, std::uint16_t height, std::int16_t x,
                           std::int16_t y);

  private:
    X11SharedPixels(xcb_connection_t* connection, std::uint32_t segment, void* memory,
                    std::size_t capacity);

    xcb_connection_t* connection_;
    std::uint32_t segment_;
    void* memory_;
    RingPlaces places_;
};

} // namespace hexhive
