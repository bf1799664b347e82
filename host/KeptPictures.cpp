/*
 * Holds picture numbers by look within a byte budget. For a box to show, Find comes first; after a
 * miss the box is drawn, Recurs is asked, and on true the picture goes to Keep. Nothing is freed
 * here: what Keep and Clear return is for the caller to release. Find and Keep share one counter,
 * which orders the entries by their last showing.
 */
#include "host/KeptPictures.h"

#include <algorithm>

namespace hexhive {

std::int64_t KeptPictures::BytesOf(const art::BoxLook& look) {
    return std::int64_t{look.box.width()} * look.box.height() * 4;
}

std::optional<KeptPictures::Picture> KeptPictures::Find(const art::BoxLook& look) {
    const std::size_t hash = look.Hash();
    for (Entry& entry : kept_) {
        if (entry.hash == hash && entry.look == look) {
            entry.lastShown = ++shows_;
            return entry.picture;
        }
    }
    return std::nullopt;
}

bool KeptPictures::Recurs(const art::BoxLook& look) {
    // Only the hash is remembered: a rare false match merely keeps a picture that
    // is not shown again, and the kept picture itself is found by its whole look.
    const std::size_t hash = look.Hash();
    if (std::find(recent_.begin(), recent_.end(), hash) != recent_.end()) {
        return true;
    }
    // Once 64 hashes are held, a new one overwrites the oldest; a hash that matched is neither
    // added again nor moved up.
    if (recent_.size() < kRemembered) {
        recent_.push_back(hash);
    } else {
        recent_[nextRecent_] = hash;
        nextRecent_ = (nextRecent_ + 1) % kRemembered;
    }
    return false;
}

// The look must not be held already, as nothing here checks for it. A picture bigger than the
// whole budget comes straight back; past that test the loop ends at the latest when kept_ is
// empty.
std::vector<KeptPictures::Picture> KeptPictures::Keep(art::BoxLook look, Picture picture) {
    std::vector<Picture> dropped;
    const std::int64_t bytes = BytesOf(look);
    if (bytes > budgetBytes_) {
        dropped.push_back(picture);
        return dropped;
    }
    while (bytes_ + bytes > budgetBytes_) {
        const auto oldest =
            std::min_element(kept_.begin(), kept_.end(), [](const Entry& a, const Entry& b) {
                return a.lastShown < b.lastShown;
            });
        bytes_ -= BytesOf(oldest->look);
        dropped.push_back(oldest->picture);
        kept_.erase(oldest);
    }
    bytes_ += bytes;
    const std::size_t hash = look.Hash();
    kept_.push_back({std::move(look), hash, picture, ++shows_});
    return dropped;
}

// recent_ stays as it is, so a look still remembered there recurs at its next drawing.
std::vector<KeptPictures::Picture> KeptPictures::Clear() {
    std::vector<Picture> all;
    for (const Entry& entry : kept_) {
        all.push_back(entry.picture);
    }
    kept_.clear();
    bytes_ = 0;
    return all;
}

} // namespace hexhive
