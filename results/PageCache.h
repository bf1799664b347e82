#pragma once
// Rendered pages kept in memory until a publish changes a level they show, or
// until they are a few seconds old (another server process may have published),
// within a budget of bytes. Any thread may ask at any time.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace hexhive::results {

struct CachedPage {
    std::string body;
    std::string contentType;
    std::string etag; // quoted, as sent
    // The answer's status line and headers as sent on a kept-alive HTTP/1.1
    // connection, made once so that serving the page builds nothing.
    std::string head;        // 200, for GET (then the body) and HEAD
    std::string notModified; // 304

    [[nodiscard]] std::size_t Bytes() const {
        return body.size() + contentType.size() + etag.size() + head.size() + notModified.size();
    }
};

class PageCache {
  public:
    // Milliseconds of a steady clock; a test sets it.
    using Clock = std::function<std::int64_t()>;
    // The levels a page shows, as bits: 1 << level.
    using Levels = unsigned;
    // The state of every level when a page began to be rendered.
    using Stamp = std::array<std::uint64_t, 4>;

    PageCache(std::int64_t keepMs, std::size_t budgetBytes, Clock clock);

    // What a page past its age is good for. Only age makes a page stale: after a
    // publish changed one of its levels it is never served again.
    enum class Stale {
        No,         // only a fresh page
        IfRenewing, // the old page too while another request renders the new one
        OrRenew,    // as IfRenewing, and when nobody renders it, the caller is to
    };
    [[nodiscard]] std::shared_ptr<const CachedPage> Find(const std::string& key,
                                                         Stale stale = Stale::No);
    // Taken before the store is asked, so that a publish while the page is being
    // rendered keeps the page out.
    [[nodiscard]] Stamp Now() const;
    // Keeps the page unless a level it shows changed since `stamp`.
    void Keep(const std::string& key, Levels levels, Stamp stamp,
              std::shared_ptr<const CachedPage> page);
    // A publish changed the level: its pages are rendered afresh.
    void Changed(int level);

  private:
    struct Entry {
        std::shared_ptr<const CachedPage> page;
        Levels levels = 0;
        Stamp stamp{};
        std::int64_t madeMs = 0;
        std::int64_t renewingSinceMs = -1; // when a request went to render it again
    };
    [[nodiscard]] bool Fresh(const Entry& entry, std::int64_t nowMs) const;
    [[nodiscard]] bool Unchanged(const Entry& entry) const;
    [[nodiscard]] bool Renewing(const Entry& entry, std::int64_t nowMs) const;

    const std::int64_t keepMs_;
    const std::size_t budgetBytes_;
    Clock clock_;
    mutable std::shared_mutex lock_;
    Stamp generations_{};
    std::unordered_map<std::string, Entry> entries_;
    std::size_t bytes_ = 0;
};

// A strong tag for a body: its 64-bit FNV-1a hash in hex, quoted.
[[nodiscard]] std::string TagOf(std::string_view body);

} // namespace hexhive::results
