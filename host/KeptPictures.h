#pragma once
// Which pictures of small boxes of the window are kept on the display server,
// by the look that made them. A bouncing ball shows the same score or so of
// pictures over and over; kept there, each frame is one copy request instead of
// drawing the box and sending its pixels. A look is kept only once it recurs,
// so a walk across the board, which never repeats, costs nothing extra. The
// kept pictures are bounded in bytes; the least recently shown goes first.

#include "screens/art/BoxLook.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hexhive {

class KeptPictures {
  public:
    using Picture = std::uint32_t;

    explicit KeptPictures(std::int64_t budgetBytes) : budgetBytes_(budgetBytes) {}

    [[nodiscard]] std::optional<Picture> Find(const art::BoxLook& look);
    // Notes a look just drawn; true when it was drawn before and is worth keeping.
    [[nodiscard]] bool Recurs(const art::BoxLook& look);
    // Keeps a picture for the look; returns the pictures that no longer fit.
    [[nodiscard]] std::vector<Picture> Keep(art::BoxLook look, Picture picture);
    // Lets go of all of them, returning what was kept.
    [[nodiscard]] std::vector<Picture> Clear();

    [[nodiscard]] std::int64_t bytes() const { return bytes_; }
    [[nodiscard]] std::size_t size() const { return kept_.size(); }

    // How many recent looks are remembered to tell that one recurs.
    static constexpr std::size_t kRemembered = 64;

  private:
    struct Entry {
        art::BoxLook look;
        std::size_t hash = 0;
        Picture picture = 0;
        std::uint64_t lastShown = 0;
    };

    [[nodiscard]] static std::int64_t BytesOf(const art::BoxLook& look);

    std::int64_t budgetBytes_;
    std::int64_t bytes_ = 0;
    std::uint64_t shows_ = 0;
    std::vector<Entry> kept_;
    std::vector<std::size_t> recent_; // hashes of looks drawn lately, as a ring
    std::size_t nextRecent_ = 0;
};

} // namespace hexhive
