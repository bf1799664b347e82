/*
 * Builds the replies that several addresses share: problem pages, JSON errors, redirects, site
 * files and kept pages. The refusal pages and the redirect go through Problem, which renders the
 * text and marks it no-store, so each caller adds only what differs, such as Location. Finish is a
 * separate step that no builder here calls: it adds the common headers and marks a HEAD. FromCache
 * uses Matches to choose between the body and a 304. No state is kept between calls.
 */
#include "results/Replies.h"

#include "results/Json.h"
#include "results/Pages.h"

namespace hexhive::results {

namespace {

constexpr const char* kSecurityPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

// Only narrows the view and copies nothing, so the text behind it must outlive the result. Text
// made of spaces alone comes back empty.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

Reply Problem(int status, std::string_view title, std::string_view happened,
              std::string_view advice) {
    Reply reply;
    reply.status = status;
    reply.body = RenderProblemPage(title, happened, advice);
    reply.With("Cache-Control", "no-store");
    return reply;
}

Reply TooLong() {
    return Problem(414, "Address too long",
                   "This address is far longer than any page or result of this site.",
                   "Check the link, or start again from the best results.");
}

Reply NoSuchLevel() {
    return Problem(404, "No such level", "HexHive has three levels: Novice, Expert and Master.",
                   "Pick one of them at the top of this page.");
}

Reply NoSuchPage() {
    return Problem(404, "No such page", "There is no page at this address.",
                   "Check the address, or find your way from the best results.");
}

Reply BadRequest() {
    return Problem(400, "Bad request", "Your browser asked for something this site cannot read.",
                   "Try the link again, or start from the best results.");
}

Reply Refused(const Refusal& refusal) {
    switch (refusal.kind) {
    case RefusalKind::EmptyTable:
        // Status 200, unlike the other refusals: an empty table is not treated as a faulty
        // request.
        return Problem(200, "Nothing to publish yet",
                       "Your score table at this level is still empty, so there was no "
                       "result to send.",
                       "Finish a game, save your result under your name, then press "
                       "Publish in the score table.");
    case RefusalKind::Unreadable:
        return Problem(400, "Result not recorded",
                       "The result in this link was changed or cut short on its way here, so it "
                       "cannot be read.",
                       kPublishAgain);
    case RefusalKind::OtherGame:
        return Problem(400, "Result not recorded",
                       "This link holds a result of another game, or of another build of HexHive "
                       "that publishes elsewhere.",
                       "Publish from the score table of your HexHive game.");
    case RefusalKind::BadField:
        // Leaves the switch for the return below, the one answer that quotes refusal.reason to the
        // player.
        break;
    }
    return Problem(400, "Result not recorded",
                   "The result in this link is not one the game can make: " + refusal.reason,
                   kPublishAgain);
}

Reply JsonProblem(std::string_view message) {
    Reply reply;
    reply.status = 400;
    reply.contentType = kJson;
    // No quotes are written around the message here, so JsonString has to supply them along with
    // the escaping.
    reply.body = "{\"error\":" + JsonString(message) + "}\n";
    reply.With("Cache-Control", "no-store");
    return reply;
}

Reply MovedTo(const std::string& address) {
    Reply reply = Problem(301, "Moved", "This page is at another address.",
                          "Your browser should have gone there; follow the link below.");
    reply.With("Location", address);
    return reply;
}

Reply Finish(const Request& request, Reply reply) {
    reply.With("Content-Security-Policy", kSecurityPolicy)
        .With("X-Content-Type-Options", "nosniff")
        .With("Referrer-Policy", "no-referrer");
    // Only a flag: the body stays in the reply, because the server makes the head from the whole
    // reply before it drops the body.
    reply.omitBody = request.method == "HEAD";
    return reply;
}

Reply FileReply(const char* type, std::string_view body, int seconds) {
    Reply reply;
    reply.contentType = type;
    reply.body = std::string(body);
    reply.With("Cache-Control", "public, max-age=" + std::to_string(seconds));
    return reply;
}

Reply FromCache(const Request& request, const CachedPage& page, int pageSeconds) {
    Reply reply;
    if (!request.ifNoneMatch.empty() && Matches(request.ifNoneMatch, page.etag)) {
        // The body is left unset, but the ETag and Cache-Control below are sent with a 304 too, so
        // the browser can renew the copy it holds.
        reply.status = 304;
    } else {
        reply.body = page.body;
    }
    reply.contentType = page.contentType;
    reply.With("ETag", page.etag)
        .With("Cache-Control", "public, max-age=" + std::to_string(pageSeconds));
    return reply;
}

bool Matches(std::string_view ifNoneMatch, std::string_view etag) {
    if (ifNoneMatch == "*") {
        return true;
    }
    // A list of tags, each maybe weak ("W/"); a weak match is enough for GET.
    std::size_t start = 0;
    // Takes one tag per turn, up to the next comma or the end. With W/"a", "b" and the etag "b",
    // the first turn strips W/ and compares "a"; the second trims the space and matches. Quotes
    // are part of the comparison, and W/ is stripped only from the header's tags, so etag itself
    // must be quoted and carry no W/.
    while (start < ifNoneMatch.size()) {
        std::size_t end = ifNoneMatch.find(',', start);
        if (end == std::string_view::npos) {
            end = ifNoneMatch.size();
        }
        std::string_view tag = Trimmed(ifNoneMatch.substr(start, end - start));
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        if (tag == etag) {
            return true;
        }
        // Steps over the comma. After the last tag this is one past the size, which ends the loop.
        start = end + 1;
    }
    return false;
}

} // namespace hexhive::results
