// The publish address with a game's record: arbitrary bytes as the record beside a
// well-formed result, through the route and the checks a HEAD of Publish runs
// (the same as a GET's, storing nothing). The answer is taken or a 4xx page;
// one that is taken replays to the result it claims.

#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"
#include "game/Replay.h"
#include "results/Handlers.h"
#include "results/PageText.h"
#include "results/SqliteStore.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace hexhive::results;

struct Server {
    Server()
        : file(std::filesystem::temp_directory_path() /
               ("hexhive_fuzz_publish_" + std::to_string(::getpid()) + ".sqlite")),
          store(file, 1), handlers(store, HandlerOptions{}, log) {}
    ~Server() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file.string() + suffix);
        }
    }
    std::filesystem::path file;
    ErrorLog log{60'000, [] { return 0; }, [](const std::string&) {}};
    SqliteStore store;
    Handlers handlers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the claimed score and level; the rest is the record.
    const std::int64_t score = data[0] >> 2;
    const int level = data[0] % 3 + 1;
    const std::string_view record(reinterpret_cast<const char*>(data + 1), size - 1);
    Request request;
    request.method = "HEAD";
    request.target =
        "/cgi-bin/gameres.pl?e=" +
        hexhive::Crypto(std::to_string(score) + "\t" + std::to_string(level) + "\tFuzz\t" +
                        std::string(hexhive::settings::kPublishedProductCode) + "\texe") +
        "&g=" + QueryValue(record);
    auto quick = server.handlers.Quick(request);
    const Reply answered = std::holds_alternative<Reply>(quick)
                               ? std::get<Reply>(quick)
                               : server.handlers.Answer(request, std::get<Route>(quick));
    const Reply* reply = &answered;
    if (reply->status == 200) {
        const auto replay = hexhive::ReplayRecordText(record);
        if (!replay || replay->score != score || replay->options.level + 1 != level) {
            __builtin_trap(); // taken only when the game ends with the result
        }
    } else if (reply->status != 400 && reply->status != 414) {
        __builtin_trap();
    }
    if (server.store.Count(level) != 0) {
        __builtin_trap(); // a probe stores nothing
    }
    return 0;
}
