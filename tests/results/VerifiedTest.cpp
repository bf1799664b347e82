// Results published with their game: replayed, stored verified, shown with their
// mark and watched move by move; forged and broken games refused with nothing stored.
#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"
#include "game/Replay.h"
#include "game/SelfPlay.h"
#include "results/Handlers.h"
#include "results/SqliteStore.h"
#include "tests/results/RequestOf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <queue>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// One finished game in the forms the tests need: the record to alter, its encoded text to publish,
// and the score and level a true claim about it must carry. text is encoded from record, so a test
// that changes a copy of the record must encode it again.
struct SampleGame {
    GameRecord record;
    std::string text;
    std::int64_t score = 0;
    int level = 1; // as the server counts levels
    // Counts moves only. The record's entries can hold other things too, so this may be less than
    // entries.size(); it is also the number of the last replay page.
    int moves = 0;
};

// A whole game at Expert, played by self-play to its end.
const SampleGame& Sample() {
    // Played on the first call and then shared by all tests of the process, which saves replaying
    // it. It is const, so a test copies the record or the text before changing it.
    static const SampleGame game = [] {
        SampleGame played;
        SelfPlayOptions options;
        // The tests lean on what this seed yields: more than ten moves, an end on a full board,
        // and at some point a free cell walled off from a ball. Another seed or other options must
        // keep all of that.
        options.seed = 37;
        options.opLevel = 1;
        options.greedy = true;
        // The callback fills played by reference while RunSelfPlay runs, so the text and the move
        // count can be worked out only after that call returns. The record is copied out of the
        // game, not pointed to.
        options.onGameEnd = [&](const PlayedGame& end) {
            played.record = *end.record;
            played.score = end.score;
            // Self-play counts levels from 0 and the server from 1: opLevel 1 becomes level 2, the
            // one the refusal page calls Expert.
            played.level = end.options.level + 1;
        };
        (void)RunSelfPlay(options);
        played.text = EncodeRecord(played.record).value();
        played.moves = played.record.MoveCount();
        return played;
    }();
    return game;
}

std::string Encoded(const GameRecord& record) {
    return EncodeRecord(record).value();
}

// Builds the address a game publishes to. Score, level, name, product code and "exe" are joined by
// tabs and go through Crypto into e, for example 120, 2 and Ann first; the record follows outside
// it as g. The record is not escaped here, so a caller with unusual characters passes them already
// escaped.
std::string PublishTarget(std::int64_t score, int level, std::string_view name,
                          std::optional<std::string> record = std::nullopt) {
    std::string target =
        "/cgi-bin/gameres.pl?e=" +
        Crypto(std::to_string(score) + "\t" + std::to_string(level) + "\t" + std::string(name) +
               "\t" + std::string(settings::kPublishedProductCode) + "\texe");
    // No record leaves g out altogether, while an empty string still gives "&g=". The two differ:
    // the first is a plain result without a game, the second is refused as a game that cannot be
    // played back.
    return record ? target + "&g=" + *record : target;
}

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The record cut after `moves` moves, then the given move.
GameRecord WithMoveAfter(int moves, RecordEntry move) {
    GameRecord record = Sample().record;
    std::size_t at = 0;
    for (int seen = 0; at < record.entries.size(); ++at) {
        // The count goes up only on moves, as && stops before seen++ on other entries. With moves
        // = 2 the loop passes two moves and whatever follows them, and stops on the third; with 0
        // it stops on the first move.
        if (record.entries[at].IsMove() && seen++ == moves) {
            break;
        }
    }
    // Drops the entry at the stop and all after it, so the given move takes the place of the one
    // really played. If the record has no more moves than asked for, nothing is dropped and the
    // move lands at the end.
    record.entries.resize(at);
    record.entries.push_back(move);
    return record;
}

// A move that no free path allows, found on the boards of the sample game: a ball
// and a free cell that the free cells around the ball do not reach.
std::optional<GameRecord> NoPathRecord() {
    // The replay has no early stop here, so it runs to the end of the game; the !found conditions
    // turn the later steps into empty loops and keep the first find.
    std::optional<GameRecord> found;
    (void)ReplayRecord(Sample().record, [&](const ReplayStep& step) {
        for (int from = 0; from < NumCells && !found; ++from) {
            if (step.colours.at(static_cast<std::size_t>(from)) == 0) {
                continue;
            }
            // A breadth-first search from the ball through free cells. The ball's own cell is
            // never marked, which does no harm because only free cells are looked up afterwards.
            std::array<bool, NumCells> reached{};
            std::queue<int> next;
            next.push(from);
            while (!next.empty()) {
                const int k = next.front();
                next.pop();
                for (const int near : NearTable().at(static_cast<std::size_t>(k))) {
                    // kNoCell stands in the table where a cell has no neighbour, so it must be
                    // ruled out before the value is used as an index.
                    if (near != kNoCell && !reached.at(static_cast<std::size_t>(near)) &&
                        step.colours.at(static_cast<std::size_t>(near)) == 0) {
                        // Marked when queued, not when taken out, so a cell enters the queue once
                        // even if several neighbours lead to it.
                        reached.at(static_cast<std::size_t>(near)) = true;
                        next.push(near);
                    }
                }
            }
            for (int to = 0; to < NumCells && !found; ++to) {
                if (step.colours.at(static_cast<std::size_t>(to)) == 0 &&
                    !reached.at(static_cast<std::size_t>(to))) {
                    // step.index moves led to this board, so the record keeps exactly those and
                    // the blocked move comes next. Cut anywhere else, the move would meet a
                    // different board and might be refused for another reason or even be allowed.
                    found = WithMoveAfter(step.index, RecordEntry::Move(from, to));
                }
            }
        }
    });
    return found;
}

// Gives each test a store on its own file and handlers on clocks that stand still, so dates, row
// numbers and counts come out the same on every run.
class VerifiedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep tests running side by side off each other's
        // database.
        file_ = std::filesystem::temp_directory_path() /
                ("hexhive_verified_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        // A run that died may have left a file of the same name, and its rows would upset the
        // counts and the ids 1 and 2.
        Remove();
        store_ = std::make_unique<SqliteStore>(file_);
        HandlerOptions options;
        // High enough that the limit never decides a test: the refusal test alone sends 24
        // requests while the clock stands still.
        options.publishesPerMinute = 1000;
        // The first clock gives milliseconds since 1970, here midnight UTC on 15 December 2026,
        // the date the API rows are checked for.
        handlers_ = std::make_unique<Handlers>(
            *store_, options, log_, [] { return 1'797'292'800'000; }, [] { return 1000; });
    }
    void TearDown() override {
        // The handlers were built on *store_, so they go first; the store goes before the files
        // are removed, so that the database is closed by then.
        handlers_.reset();
        store_.reset();
        Remove();
    }
    void Remove() const {
        // SQLite can keep a write-ahead log and a shared-memory file beside the database; an old
        // log must not meet a new database.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }
    // Takes a request through both stages in one thread: Quick either replies at once or hands
    // back the Route that Answer needs to finish the work.
    Reply Ask(const std::string& target, const std::string& method = "GET") {
        const Request request = Get(target, method);
        auto quick = handlers_->Quick(request);
        if (auto* reply = std::get_if<Reply>(&quick)) {
            return *reply;
        }
        return handlers_->Answer(request, std::get<Route>(quick));
    }

    std::filesystem::path file_;
    ErrorLog log_{60'000, [] { return 0; }, [](const std::string&) {}};
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Handlers> handlers_;
};

TEST_F(VerifiedTest, AResultWithItsGameIsVerifiedMarkedAndWatchable) {
    const SampleGame& game = Sample();
    ASSERT_GT(game.moves, 10);
    // A probe with a game replays it on a worker, never on the thread that reads sockets.
    EXPECT_TRUE(std::holds_alternative<Route>(
        handlers_->Quick(Get(PublishTarget(game.score, game.level, "Ann", game.text), "HEAD"))));
    EXPECT_EQ(Ask(PublishTarget(game.score, game.level, "Ann", game.text), "HEAD").status, 200);
    // The probe was answered with 200 but wrote nothing; only the GET that follows stores the
    // result.
    EXPECT_EQ(store_->Count(game.level), 0);
    EXPECT_EQ(Ask(PublishTarget(game.score, game.level, "Ann", game.text)).status, 303);
    // Five points more and no game: a better score must not bring the mark with it. Ids follow the
    // order of publishing, so Ann is 1 and Bob is 2.
    EXPECT_EQ(Ask(PublishTarget(game.score + 5, game.level, "Bob")).status, 303);
    const auto ann = store_->Find(1);
    ASSERT_TRUE(ann);
    EXPECT_TRUE(ann->result.verified);
    EXPECT_EQ(store_->GameRecord(1), game.text);
    EXPECT_FALSE(store_->Find(2)->result.verified);

    const std::string level = "/level/" + std::to_string(game.level);
    const std::string table = Ask(level).body;
    EXPECT_TRUE(Holds(table, "<a class=\"check\" href=\"/result/1/replay\">"));
    EXPECT_FALSE(Holds(table, "/result/2/replay"));
    EXPECT_TRUE(Holds(table, ">Bob</a>"));
    const std::string narrowed = Ask(level + "?verified=1").body;
    EXPECT_TRUE(Holds(narrowed, ">Ann</a>"));
    EXPECT_FALSE(Holds(narrowed, ">Bob</a>"));
    EXPECT_TRUE(Holds(narrowed, "verified games: page 1 of 1"));
    EXPECT_EQ(Ask(level + "?verified=0").status, 404);
    // One page has one address: with the parameters in the other order the reader is redirected to
    // the form on the next line, period first.
    EXPECT_EQ(Ask(level + "?verified=1&period=week").status, 301);
    EXPECT_EQ(Ask(level + "?period=week&verified=1").status, 200);
    const std::string json = Ask("/api/results?level=" + std::to_string(game.level)).body;
    EXPECT_TRUE(Holds(json, "\"name\":\"Bob\",\"score\":" + std::to_string(game.score + 5) +
                                ",\"date\":\"2026-12-15\",\"verified\":false}"));
    EXPECT_TRUE(Holds(json, "\"name\":\"Ann\",\"score\":" + std::to_string(game.score) +
                                ",\"date\":\"2026-12-15\",\"verified\":true}"));
    const std::string feed = Ask(level + "/feed.atom").body;
    EXPECT_TRUE(Holds(feed, ", verified</title>"));
    // The first and the last occurrence are the same one, so Bob's entry does not carry the
    // category as well.
    EXPECT_EQ(feed.find("<category term=\"verified\""), feed.rfind("<category term=\"verified\""));
    EXPECT_TRUE(Holds(Ask("/result/1").body, "href=\"/result/1/replay\">watch the game</a>"));
    EXPECT_TRUE(Holds(Ask("/result/2").body, "published without its game"));

    // The game, move by move: an address for each, the first deal first.
    const Reply first = Ask("/result/1/replay");
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(Holds(first.body, "The first deal. Score 0"));
    EXPECT_TRUE(Holds(first.body, "<svg "));
    EXPECT_TRUE(Holds(first.body, "<a href=\"/result/1/replay?move=1\" rel=\"next\">Next</a>"));
    EXPECT_FALSE(Holds(first.body, "Previous"));
    EXPECT_FALSE(Holds(first.body, "<script"));
    const std::string last = "/result/1/replay?move=" + std::to_string(game.moves);
    const Reply end = Ask(last);
    EXPECT_EQ(end.status, 200);
    EXPECT_TRUE(Holds(end.body, "Score " + Thousands(game.score)));
    EXPECT_TRUE(Holds(end.body, "The board is full: the game is over."));
    EXPECT_TRUE(Holds(end.body, "aria-current=\"step\""));
    EXPECT_FALSE(Holds(end.body, ">Next</a>"));
    // Every ball on the last board is drawn, in its colour with its mark.
    const auto replayed = ReplayRecordText(game.text);
    ASSERT_TRUE(replayed);
    std::size_t balls = 0;
    for (std::size_t at = end.body.find("<use href=\"#ball"); at != std::string::npos;
         at = end.body.find("<use href=\"#ball", at + 1)) {
        ++balls;
    }
    EXPECT_EQ(balls, static_cast<std::size_t>(NumCells)); // a full board
    // A ball is drawn by reference to a shape with its colour's id, and a reference to a shape
    // that is not on the page would draw nothing.
    for (const int colour : replayed->colours) {
        EXPECT_TRUE(Holds(end.body, "<g id=\"ball" + std::to_string(colour) + "\">")) << colour;
    }
    EXPECT_EQ(Ask("/result/1/replay?move=" + std::to_string(game.moves + 1)).status, 404);
    // The first deal already has an address without a move number, so 0 redirects, while a number
    // past the last move or a word is not found.
    EXPECT_EQ(Ask("/result/1/replay?move=0").status, 301);
    EXPECT_EQ(Ask("/result/1/replay?move=x").status, 404);
    EXPECT_TRUE(Holds(Ask("/result/2/replay").body, "published without its game"));
    EXPECT_EQ(Ask("/result/2/replay").status, 404);
    EXPECT_EQ(Ask("/result/9/replay").status, 404);
}

TEST_F(VerifiedTest, TheSameResultPublishedWithItsGameLaterBecomesVerified) {
    const SampleGame& game = Sample();
    EXPECT_EQ(Ask(PublishTarget(game.score, game.level, "Ann")).status, 303);
    EXPECT_FALSE(store_->Find(1)->result.verified);
    const std::string level = "/level/" + std::to_string(game.level) + "?verified=1";
    // This request matters beyond its own check: it lets the server keep the page without Ann,
    // which the last check then needs to see replaced.
    EXPECT_FALSE(Holds(Ask(level).body, ">Ann</a>"));
    const Reply again = Ask(PublishTarget(game.score, game.level, "Ann", game.text));
    EXPECT_EQ(again.status, 303);
    // The second publishing is recognised as the same result: it redirects with again=1 and row 1
    // itself gains the mark.
    EXPECT_TRUE(Holds(again.HeaderValue("Location").value_or(""), "again=1"));
    EXPECT_TRUE(store_->Find(1)->result.verified);
    EXPECT_TRUE(Holds(Ask(level).body, ">Ann</a>")) << "the kept page went with the change";
}

TEST_F(VerifiedTest, ForgedAndBrokenGamesAreRefusedInAPlayersWordsAndNothingIsStored) {
    const SampleGame& game = Sample();
    GameRecord afterEnd = game.record;
    // The board is full after the last entry, so repeating that entry gives the replay something
    // to play in a finished game.
    afterEnd.entries.push_back(game.record.entries.back());
    const auto noPath = NoPathRecord();
    ASSERT_TRUE(noPath) << "no enclosed cell in the sample game";
    // The first deal's balls and free cells, for moves that cannot be.
    BoardColours deal{};
    (void)ReplayRecord(game.record, [&](const ReplayStep& step) {
        if (step.index == 0) {
            deal = step.colours;
        }
    });
    int ball = 0;
    int other = 0;
    int free = 0;
    while (deal.at(static_cast<std::size_t>(ball)) == 0) {
        ++ball;
    }
    // Starts one past the first ball, so the two cells differ. With colours 0, 0, 3, 0, 5 the
    // loops give ball 2, other 4 and free 0.
    other = ball + 1;
    while (deal.at(static_cast<std::size_t>(other)) == 0) {
        ++other;
    }
    while (deal.at(static_cast<std::size_t>(free)) != 0) {
        ++free;
    }
    std::string version = game.text;
    version[0] = 'C'; // version 2
    std::string seed = game.text;
    seed[1] = 'g'; // the seed's top bits: 2^53 and more

    const struct {
        std::string name;
        std::string target;
        int status;
        std::string says;
    } cases[] = {
        {"a higher score", PublishTarget(game.score + 1, game.level, "Eve", game.text), 400,
         "does not end with it: it was played at level Expert and made " + Thousands(game.score) +
             " points"},
        {"another level", PublishTarget(game.score, 3, "Eve", game.text), 400,
         "not " + Thousands(game.score) + " at level Master"},
        {"truncated", PublishTarget(game.score, game.level, "Eve", game.text.substr(0, 20)), 400,
         "cannot be played back"},
        {"an unknown version", PublishTarget(game.score, game.level, "Eve", version), 400,
         "cannot be played back"},
        {"a seed out of range", PublishTarget(game.score, game.level, "Eve", seed), 400,
         "cannot be played back"},
        {"a move from an empty cell",
         PublishTarget(game.score, game.level, "Eve",
                       Encoded(WithMoveAfter(0, RecordEntry::Move(free, ball)))),
         400, "cannot be played back"},
        {"a move to a taken cell",
         PublishTarget(game.score, game.level, "Eve",
                       Encoded(WithMoveAfter(0, RecordEntry::Move(ball, other)))),
         400, "cannot be played back"},
        {"no free path", PublishTarget(game.score, game.level, "Eve", Encoded(*noPath)), 400,
         "cannot be played back"},
        {"a move after the end", PublishTarget(game.score, game.level, "Eve", Encoded(afterEnd)),
         400, "cannot be played back"},
        {"characters outside the record's alphabet",
         PublishTarget(game.score, game.level, "Eve", "%3Cscript%3E"), 400,
         "cannot be played back"},
        {"an empty record", PublishTarget(game.score, game.level, "Eve", ""), 400,
         "cannot be played back"},
        {"an address over the limit",
         PublishTarget(game.score, game.level, "Eve", std::string(kMaxTarget, 'A')), 414,
         "Address too long"},
    };
    for (const auto& c : cases) {
        // The probe must refuse just as the publishing does, with the same status and words, so a
        // player hears of it before anything is sent for good.
        for (const char* method : {"HEAD", "GET"}) {
            const Reply reply = Ask(c.target, method);
            EXPECT_EQ(reply.status, c.status) << c.name << " " << method;
            EXPECT_TRUE(Holds(reply.body, c.says)) << c.name << "\n" << reply.body;
            // One case sends an escaped script tag as its record; it must not come back as live
            // markup in the refusal.
            EXPECT_FALSE(Holds(reply.body, "<script>")) << c.name;
        }
    }
    EXPECT_EQ(store_->Count(1) + store_->Count(2) + store_->Count(3), 0);
}

} // namespace
} // namespace hexhive::test
