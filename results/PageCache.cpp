#include "results/PageCache.h"

#include <cstdio>

namespace hexhive::results {

std::string TagOf(std::string_view body) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : body) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

PageCache::PageCache(std::int64_t keepMs, std::size_t budgetBytes, Clock clock)
    : keepMs_(keepMs), budgetBytes_(budgetBytes), clock_(std::move(clock)) {}

bool PageCache::Fresh(const Entry& entry, std::int64_t nowMs) const {
    if (nowMs - entry.madeMs >= keepMs_) {
        return false;
    }
    for (std::size_t level = 0; level < generations_.size(); ++level) {
        if ((entry.levels & (1U << level)) != 0 && entry.stamp[level] != generations_[level]) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const CachedPage> PageCache::Find(const std::string& key) const {
    const std::int64_t now = clock_();
    const std::shared_lock lock(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || !Fresh(found->second, now)) {
        return nullptr;
    }
    return found->second.page;
}

PageCache::Stamp PageCache::Now() const {
    const std::shared_lock lock(lock_);
    return generations_;
}

std::shared_ptr<const CachedPage> PageCache::Keep(const std::string& key, Levels levels,
                                                  Stamp stamp, std::string body,
                                                  std::string contentType) {
    auto page = std::make_shared<CachedPage>();
    page->etag = TagOf(body);
    page->body = std::move(body);
    page->contentType = std::move(contentType);
    const std::size_t size = key.size() + page->body.size();
    const std::int64_t now = clock_();
    const std::unique_lock lock(lock_);
    Entry entry{page, levels, stamp, now};
    if (size > budgetBytes_ || !Fresh(entry, now)) {
        return page;
    }
    if (const auto old = entries_.find(key); old != entries_.end()) {
        bytes_ -= old->first.size() + old->second.page->body.size();
        entries_.erase(old);
    }
    // Over budget, stale pages go first, then any.
    for (auto it = entries_.begin(); bytes_ + size > budgetBytes_ && it != entries_.end();) {
        if (!Fresh(it->second, now)) {
            bytes_ -= it->first.size() + it->second.page->body.size();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    while (bytes_ + size > budgetBytes_ && !entries_.empty()) {
        const auto it = entries_.begin();
        bytes_ -= it->first.size() + it->second.page->body.size();
        entries_.erase(it);
    }
    entries_.emplace(key, std::move(entry));
    bytes_ += size;
    return page;
}

void PageCache::Changed(int level) {
    const std::unique_lock lock(lock_);
    if (level >= 0 && static_cast<std::size_t>(level) < generations_.size()) {
        ++generations_[static_cast<std::size_t>(level)];
    }
}

} // namespace hexhive::results
