/*
 * Keeps rendered pages in memory and decides when they may still be served. A renderer takes a
 * stamp with Now, renders, and gives page and stamp to Keep; Changed raises a level's generation,
 * so pages stamped before it no longer match. Find serves readers under a shared lock and takes
 * the exclusive one only to hand a renewal to one caller.
 */
#include "results/PageCache.h"

#include <cstdio>

namespace hexhive::results {

std::string TagOf(std::string_view body) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : body) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    // Two quotes, 16 hex digits and the closing zero need 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

PageCache::PageCache(std::int64_t keepMs, std::size_t budgetBytes, Clock clock)
    : keepMs_(keepMs), budgetBytes_(budgetBytes), clock_(std::move(clock)) {}

bool PageCache::Unchanged(const Entry& entry) const {
    // Only levels the page shows are compared: with bits 0b0110, a change to level 3 leaves it
    // valid.
    for (std::size_t level = 0; level < generations_.size(); ++level) {
        if ((entry.levels & (1U << level)) != 0 && entry.stamp[level] != generations_[level]) {
            return false;
        }
    }
    return true;
}

bool PageCache::Fresh(const Entry& entry, std::int64_t nowMs) const {
    return nowMs - entry.madeMs < keepMs_ && Unchanged(entry);
}

// The old page stands in for one more period at most while a request renders
// the new one; a render that failed or was never done is tried again after it.
bool PageCache::Renewing(const Entry& entry, std::int64_t nowMs) const {
    // With keepMs_ 5000, a page made at 0 whose renewal began at 6000 is served until just before
    // 10000, where the age limit ends it.
    return entry.renewingSinceMs >= 0 && nowMs - entry.renewingSinceMs < keepMs_ &&
           nowMs - entry.madeMs < 2 * keepMs_ && Unchanged(entry);
}

std::shared_ptr<const CachedPage> PageCache::Find(const std::string& key, Stale stale) {
    const std::int64_t now = clock_();
    {
        const std::shared_lock lock(lock_);
        const auto found = entries_.find(key);
        if (found == entries_.end()) {
            return nullptr;
        }
        if (Fresh(found->second, now) || (stale != Stale::No && Renewing(found->second, now))) {
            return found->second.page;
        }
        if (stale != Stale::OrRenew || !Unchanged(found->second)) {
            return nullptr;
        }
    }
    // Old by age only, and nobody renders it: this caller is to. Seldom, so
    // the exclusive lock costs little.
    const std::unique_lock lock(lock_);
    // The lock was released in between, so another thread may have replaced, dropped or claimed
    // the entry; looking again leaves one renewer per period.
    const auto found = entries_.find(key);
    if (found == entries_.end() || Fresh(found->second, now)) {
        return found == entries_.end() ? nullptr : found->second.page;
    }
    if (Renewing(found->second, now)) {
        return found->second.page;
    }
    found->second.renewingSinceMs = now;
    return nullptr;
}

PageCache::Stamp PageCache::Now() const {
    const std::shared_lock lock(lock_);
    return generations_;
}

void PageCache::Keep(const std::string& key, Levels levels, Stamp stamp,
                     std::shared_ptr<const CachedPage> page) {
    const std::size_t size = key.size() + page->Bytes();
    const std::int64_t now = clock_();
    const std::unique_lock lock(lock_);
    Entry entry{std::move(page), levels, stamp, now};
    // The stamp predates rendering, so a publish since then fails Fresh and the page is dropped.
    // With keepMs_ 0 nothing is kept.
    if (size > budgetBytes_ || !Fresh(entry, now)) {
        return;
    }
    // The old entry leaves first, so its bytes do not count against its successor, which starts
    // with no renewal marked.
    if (const auto old = entries_.find(key); old != entries_.end()) {
        bytes_ -= old->first.size() + old->second.page->Bytes();
        entries_.erase(old);
    }
    // Over budget, stale pages go first, then any.
    for (auto it = entries_.begin(); bytes_ + size > budgetBytes_ && it != entries_.end();) {
        if (!Fresh(it->second, now)) {
            bytes_ -= it->first.size() + it->second.page->Bytes();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    while (bytes_ + size > budgetBytes_ && !entries_.empty()) {
        const auto it = entries_.begin();
        bytes_ -= it->first.size() + it->second.page->Bytes();
        entries_.erase(it);
    }
    entries_.emplace(key, std::move(entry));
    bytes_ += size;
}

void PageCache::Changed(int level) {
    const std::unique_lock lock(lock_);
    if (level >= 0 && static_cast<std::size_t>(level) < generations_.size()) {
        ++generations_[static_cast<std::size_t>(level)];
    }
}

} // namespace hexhive::results
