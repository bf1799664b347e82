// The handlers as plain functions: requests in, replies out, no socket.
#include "results/Handlers.h"
#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"
#include "results/SqliteStore.h"
#include "tests/results/RequestOf.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// Joins score, level, name, product code and "exe" with tabs and encodes the whole with Crypto.
// The score is text so that a test can send an empty one, and the level is not checked here, so 7
// can be sent too. The name goes in byte for byte: tests give it in Windows-1252, such as \xEB for
// ë.
std::string PublishTarget(std::string_view score, int level, std::string_view name) {
    return "/cgi-bin/gameres.pl?e=" +
           Crypto(std::string(score) + "\t" + std::to_string(level) + "\t" + std::string(name) +
                  "\t" + std::string(settings::kPublishedProductCode) + "\texe");
}

// A store whose database is gone.
class BrokenStore final : public Store {
  public:
    Placement Record(const Submission&, std::int64_t) override { throw Fail(); }
    std::vector<StoredResult> Best(int, std::int64_t, int) override { throw Fail(); }
    std::vector<StoredResult> After(int, const Cursor&, int) override { throw Fail(); }
    std::int64_t Count(int) override { throw Fail(); }
    int SchemaVersion() override { throw Fail(); }
    std::vector<StoredResult> BestSince(int, std::int64_t, std::int64_t, int) override {
        throw Fail();
    }
    std::int64_t CountSince(int, std::int64_t) override { throw Fail(); }
    std::vector<StoredResult> BestVerified(int, std::int64_t, std::int64_t, int) override {
        throw Fail();
    }
    std::int64_t CountVerified(int, std::int64_t) override { throw Fail(); }
    std::optional<std::string> GameRecord(std::int64_t) override { throw Fail(); }
    std::optional<Placement> Find(std::int64_t) override { throw Fail(); }
    std::vector<StoredResult> Named(std::string_view, int) override { throw Fail(); }
    std::vector<StoredResult> OfPlayer(const std::string&, int) override { throw Fail(); }
    // This and the three import and removal calls below that return nothing or an empty list do
    // not throw; the test that uses this store sends publishes and a health request.
    bool AllowAgain(std::int64_t) override { return false; }
    void Import(const std::vector<StoredResult>&, const std::vector<std::string>&) override {}
    std::vector<RemovedResult> RemovedAfter(std::int64_t, int) override { return {}; }
    void ImportRemoved(const std::vector<RemovedResult>&) override {}
    std::optional<StoredResult> Remove(std::int64_t, std::int64_t, const std::string&) override {
        throw Fail();
    }

  protected:
    // Throws like the reads and writes above, so a health check that probes by writing meets the
    // same error text as a publish.
    void ProbeWrite() override { throw Fail(); }

  private:
    // Returns the error instead of throwing it, so that callers can write "throw Fail()", which
    // ends a function with a return type without needing a value. The text is the same at each
    // call, which lets the log count the failures as repeats of one error.
    static StoreError Fail() { return StoreError("database or disk is full"); }
};

// Runs the handlers on a real SQLite file with two clocks. The wall clock stands still at one
// moment, while the steady clock is steadyMs_, which a test moves by hand to make kept pages old
// without waiting.
class HandlersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time from sharing
        // a database.
        file_ = std::filesystem::temp_directory_path() /
                ("hexhive_handlers_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        // A run that ended early may have left a file under this name, and its rows would upset
        // the counts and result numbers that the tests expect.
        Remove();
        store_ = std::make_unique<SqliteStore>(file_);
        handlers_ = std::make_unique<Handlers>(
            *store_, HandlerOptions{}, log_, [] { return 1'797'292'800'000; },
            [this] { return steadyMs_; });
    }
    void TearDown() override {
        // The handlers hold a reference to the store, so they go first; the store then closes its
        // database before the files are deleted.
        handlers_.reset();
        store_.reset();
        Remove();
    }
    // Quick's reply, when it needs no store.
    std::optional<Reply> Quick(const Request& request) {
        auto quick = handlers_->Quick(request);
        if (auto* reply = std::get_if<Reply>(&quick)) {
            return std::move(*reply);
        }
        return std::nullopt;
    }
    void Remove() const {
        // SQLite puts the -wal and -shm files beside the database in write-ahead mode. They go
        // with it, since a leftover log must not meet a new database of the same name. Removing a
        // file that does not exist is no error here.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }

    std::filesystem::path file_;
    std::int64_t steadyMs_ = 1000;
    // Declared before log_, whose callback appends here: ErrorLog may write a last line from its
    // destructor, and members are destroyed in reverse order, so the vector is still there to take
    // it.
    std::vector<std::string> lines_;
    // Repeats of an error within 60,000 ms of steady time are counted instead of written. Tests
    // that leave steadyMs_ alone therefore see one line for a run of equal errors.
    ErrorLog log_{60'000, [this] { return steadyMs_; },
                  [this](const std::string& line) { lines_.push_back(line); }};
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Handlers> handlers_;
};

TEST_F(HandlersTest, QuickAnswersWithoutTheStoreOnlyWhatItCan) {
    EXPECT_EQ(Quick(Get("/level/1", "DELETE"))->status, 405);
    // With the slash the target is one character longer than kMaxTarget, the shortest that must be
    // refused.
    EXPECT_EQ(Quick(Get("/" + std::string(kMaxTarget, 'a')))->status, 414);
    EXPECT_EQ(Quick(Get("/style.css"))->status, 200);
    EXPECT_EQ(Quick(Get("/level/4"))->status, 404);
    // "%zz" is no valid escape, so the query cannot be read and the request fails before any page
    // is looked for.
    EXPECT_EQ(Quick(Get("/level/1?page=%zz"))->status, 400);
    EXPECT_EQ(Quick(Get("/favicon.svg"))->contentType, "image/svg+xml");
    EXPECT_TRUE(Quick(Get("/robots.txt"))->body.starts_with("User-agent: *\n"));
    // The health check and a publish both need the store, so Quick leaves them to Answer.
    EXPECT_FALSE(Quick(Get("/healthz")));
    EXPECT_FALSE(Quick(Get(PublishTarget("5", 1, "Ann"))));
    // HEAD of a publish is checked here and recorded nowhere.
    const auto head = Quick(Get(PublishTarget("5", 1, "Ann"), "HEAD"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->omitBody);
    EXPECT_EQ(store_->Count(1), 0);

    // A page is asked of the store once, then kept.
    EXPECT_FALSE(Quick(Get("/level/1")));
    // Answer renders the page and also keeps it, which is why the same request to Quick succeeds
    // from here on, with the same body and ETag.
    const Reply rendered = handlers_->Answer(Get("/level/1"));
    EXPECT_EQ(rendered.status, 200);
    const auto kept = Quick(Get("/level/1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, rendered.body);
    EXPECT_EQ(kept->HeaderValue("ETag"), rendered.HeaderValue("ETag"));
}

TEST_F(HandlersTest, KeptPagesGoWhenTheirLevelChangesOrTheyAreOld) {
    for (const char* target : {"/", "/level/1", "/level/2", "/api/results?level=1"}) {
        (void)handlers_->Answer(Get(target));
        ASSERT_TRUE(Quick(Get(target))) << target;
    }
    EXPECT_EQ(handlers_->Answer(Get(PublishTarget("5", 1, "Ann"))).status, 303);
    // A publish at level 1 drops the pages that show that level, the front page and the JSON
    // results included. The page of level 2 is untouched and stays.
    EXPECT_FALSE(Quick(Get("/")));
    EXPECT_FALSE(Quick(Get("/level/1")));
    EXPECT_FALSE(Quick(Get("/api/results?level=1")));
    EXPECT_TRUE(Quick(Get("/level/2")));
    // The same result again changes nothing.
    (void)handlers_->Answer(Get("/level/1"));
    EXPECT_EQ(handlers_->Answer(Get(PublishTarget("5", 1, "Ann"))).status, 303);
    // The page was rendered again just above, after the first publish had dropped it. It survives
    // the second publish because an identical result adds no row, though the reply is 303 both
    // times.
    EXPECT_TRUE(Quick(Get("/level/1")));
    // Another server process may have published meanwhile.
    steadyMs_ += 5000;
    // Rendered at 1000 and asked for at 6000, the page is 5000 ms old, which is the age at which
    // it no longer counts as fresh.
    EXPECT_FALSE(Quick(Get("/level/2")));
}

TEST_F(HandlersTest, ConditionalRequestsGet304) {
    const Reply page = handlers_->Answer(Get("/level/3"));
    const std::string tag = page.HeaderValue("ETag").value_or("");
    ASSERT_FALSE(tag.empty());
    // Four forms of If-None-Match that must match: the tag alone, the tag second in a list, the
    // tag marked weak with W/, and the star that stands for whatever is current.
    for (const std::string& ask : {tag, "\"other\", " + tag, "W/" + tag, std::string("*")}) {
        Request request = Get("/level/3");
        request.ifNoneMatch = ask;
        const auto reply = Quick(request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 304) << ask;
        EXPECT_TRUE(reply->body.empty());
    }
    Request other = Get("/level/3");
    other.ifNoneMatch = "\"other\"";
    EXPECT_EQ(Quick(other)->status, 200);
}

TEST_F(HandlersTest, AStoreThatFailsGives503AndOneLogLineWithACount) {
    BrokenStore broken;
    // Shares log_ with the fixture, so what these handlers report arrives in lines_.
    Handlers handlers(
        broken, HandlerOptions{}, log_, [] { return 0; }, [this] { return steadyMs_; });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(handlers.Answer(Get(PublishTarget("5", 1, "Ann"))).status, 503);
    }
    const Reply health = handlers.Answer(Get("/healthz"));
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.body, "unavailable: database or disk is full\n");
    // The first publish writes the line; the next four are held back as repeats, since the steady
    // clock has not moved.
    ASSERT_EQ(lines_.size(), 1U);
    EXPECT_EQ(lines_[0], "store: database or disk is full");
    log_.Report("another");
    ASSERT_EQ(lines_.size(), 3U);
    // A different error first brings out the pending count, then its own line, hence three lines.
    // The count is 4 for publishes two to five: the failed health check answers 503 but adds
    // nothing to it.
    EXPECT_EQ(lines_[1], "the error before repeated 4 more times: store: database or disk is full");
    EXPECT_EQ(Handlers::Busy().status, 503);
}

TEST_F(HandlersTest, HealthIsAWriteThatSucceeds) {
    const Reply health = handlers_->Answer(Get("/healthz"));
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
}

// A plain, case-sensitive search, so ">Ann</a>" does not match ">ANNA</a>".
bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST_F(HandlersTest, AKeptPageGoesOutAsTheSlowerPathWouldSendIt) {
    EXPECT_FALSE(handlers_->Kept(Get("/level/1")));
    (void)handlers_->Answer(Get("/level/1"));
    const auto get = handlers_->Kept(Get("/level/1"));
    ASSERT_TRUE(get);
    const auto reply = Quick(Get("/level/1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(get->Status(), 200);
    // Kept supplies a ready-made head where Quick builds a Reply. Both must give the same bytes
    // for HTTP/1.1 (11) on a connection that stays open, or clients would see a difference
    // depending on the path taken.
    EXPECT_EQ(get->Head(), WireHead(*reply, 11, true));
    EXPECT_EQ(get->page->body, reply->body);
    EXPECT_FALSE(get->omitBody);

    const auto head = handlers_->Kept(Get("/level/1", "HEAD"));
    ASSERT_TRUE(head);
    // HEAD gets the head of the GET, Content-Length included; omitBody alone tells the sender to
    // leave the body out.
    EXPECT_EQ(head->Head(), get->Head());
    EXPECT_TRUE(head->omitBody);

    Request conditional = Get("/level/1");
    // The matching tag stands second and is weak, so Kept has to read the list just as the slower
    // path does.
    conditional.ifNoneMatch = "\"other\", W/" + reply->HeaderValue("ETag").value_or("");
    const auto same = handlers_->Kept(conditional);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->Status(), 304);
    EXPECT_EQ(same->Head(), WireHead(*Quick(conditional), 11, true));
    EXPECT_TRUE(same->omitBody);

    // Other spellings of the address and other methods are not found here.
    for (const Request& other :
         {Get("/level/1?page=1"), Get("/level/01"), Get("/level/1/"), Get("/level/1", "POST")}) {
        EXPECT_FALSE(handlers_->Kept(other)) << other.method << " " << other.target;
        // These requests do not end in 200 on the slower path either, so Kept loses no page by
        // missing them.
        EXPECT_NE(handlers_->Answer(other).status, 200) << other.method << " " << other.target;
    }
}

TEST_F(HandlersTest, AnOldPageStandsInWhileOneRequestRendersItAgain) {
    (void)handlers_->Answer(Get("/level/2"));
    steadyMs_ += 5000;
    // The order of the next three calls matters. At age 5000 Kept refuses the page, because no
    // render is under way. Quick then returns nothing, which hands the render to this caller. From
    // then on Kept and Quick serve the old page to others until Answer replaces it.
    EXPECT_FALSE(handlers_->Kept(Get("/level/2"))) << "nobody renders it yet";
    EXPECT_FALSE(Quick(Get("/level/2"))) << "this request is to render it";
    const auto old = handlers_->Kept(Get("/level/2"));
    ASSERT_TRUE(old);
    EXPECT_TRUE(Quick(Get("/level/2")));
    // Another server process published meanwhile; the render shows it.
    (void)store_->Record({2, 70, "Zed"}, 5);
    const Reply renewed = handlers_->Answer(Get("/level/2"));
    EXPECT_TRUE(Holds(renewed.body, "Zed"));
    // The answer taken earlier still holds the old page after the new one has replaced it, so a
    // reply that is being sent keeps its text.
    EXPECT_FALSE(Holds(old->page->body, "Zed"));
    ASSERT_TRUE(handlers_->Kept(Get("/level/2")));
    EXPECT_EQ(handlers_->Kept(Get("/level/2"))->page->body, renewed.body);

    // A render that never came is asked again a period later, and the old page
    // stands in for one period past its age at most.
    steadyMs_ += 5000;
    // The page was rendered at 6000 and it is now 11000, so this call takes on the render, and the
    // test then lets it go undone.
    EXPECT_FALSE(Quick(Get("/level/2")));
    steadyMs_ += 4999;
    // At 15999 the page is 9999 ms old and may still stand in; one millisecond later, at 10000, it
    // may not.
    EXPECT_TRUE(handlers_->Kept(Get("/level/2")));
    steadyMs_ += 1;
    EXPECT_FALSE(handlers_->Kept(Get("/level/2")));
    EXPECT_FALSE(Quick(Get("/level/2")));
    // Quick has just handed out the render again, yet the page stays unavailable: past twice its
    // period, a render under way no longer excuses its age.
    EXPECT_FALSE(handlers_->Kept(Get("/level/2")));

    // After a publish to its level here, an old page never stands in.
    (void)handlers_->Answer(Get("/level/3"));
    steadyMs_ += 5000;
    EXPECT_FALSE(Quick(Get("/level/3")));
    ASSERT_TRUE(handlers_->Kept(Get("/level/3")));
    EXPECT_EQ(handlers_->Answer(Get(PublishTarget("5", 3, "Ann"))).status, 303);
    // Without the publish the old page would still stand in, as the check two lines up shows. The
    // player who is redirected to the level must not find a table without the new result.
    EXPECT_FALSE(handlers_->Kept(Get("/level/3")));
    EXPECT_FALSE(Quick(Get("/level/3")));
}

TEST_F(HandlersTest, PublishOpensTheLevelAtTheRowAndSaysWhenItWasThereBefore) {
    HandlerOptions options;
    // Leaves room for the 62 publishes below, which all happen at one steady time and so fall
    // within the same minute.
    options.publishesPerMinute = 1000;
    handlers_ = std::make_unique<Handlers>(
        *store_, options, log_, [] { return 1'797'292'800'000; }, [this] { return steadyMs_; });
    for (int i = 0; i < 60; ++i) {
        // Fills level 2 with scores from 1000 down to 941, stored as results 1 to 60.
        ASSERT_EQ(
            handlers_
                ->Answer(Get(PublishTarget(std::to_string(1000 - i), 2, "p" + std::to_string(i))))
                .status,
            303);
    }
    // Its score ties with p55, who has 945 and came first. The 55 scores from 1000 to 946 and that
    // one stand ahead, so this result is number 57 of 61 and falls on page 2, while its result
    // number is 61. The name holds a Windows-1252 byte and characters that need escaping in both
    // HTML and addresses.
    const std::string mine = PublishTarget("945", 2, "Zo\xEB & <Bo>");
    const Reply first = handlers_->Answer(Get(mine));
    EXPECT_EQ(first.status, 303);
    EXPECT_EQ(first.HeaderValue("Location"), "/level/2?page=2&mine=61#mine");
    // The repeat leads to the same row, 61, and differs by again=1; the total of 61 checked below
    // shows that no second row was added.
    EXPECT_EQ(handlers_->Answer(Get(mine)).HeaderValue("Location"),
              "/level/2?page=2&mine=61&again=1#mine");
    for (const char* target : {"/level/2?page=2&mine=61", "/level/2?page=2&mine=61&again=1"}) {
        EXPECT_FALSE(Quick(Get(target))) << "the player's own page is never kept";
        const Reply page = handlers_->Answer(Get(target));
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.HeaderValue("Cache-Control"), "no-store");
        EXPECT_TRUE(Holds(page.body, "Your result is number 57 of 61 at level Expert."));
        // One name in two encodings: the byte \xEB has become UTF-8 C3 AB, percent-encoded in the
        // link, while in the visible text the ampersand and angle brackets are HTML entities.
        EXPECT_TRUE(Holds(page.body, "<tr class=\"mine\" id=\"mine\"><th scope=\"row\" "
                                     "class=\"rank\">57</th><td class=\"name\"><a "
                                     "href=\"/player?name=Zo%C3%AB%20%26%20%3CBo%3E\">"
                                     "Zo\xC3\xAB &amp; &lt;Bo&gt;</a></td>"));
        EXPECT_TRUE(Holds(page.body, "<a href=\"/result/61\">your result's own page</a>"));
        // Compares two truths, so the note must appear with again=1 and must be absent without it.
        EXPECT_EQ(Holds(page.body, "already recorded"), Holds(target, "again"));
    }
    // A mine= of another level or of no result highlights nothing.
    EXPECT_FALSE(Holds(handlers_->Answer(Get("/level/1?mine=61")).body, "Your result"));
    EXPECT_FALSE(Holds(handlers_->Answer(Get("/level/2?mine=999")).body, "Your result"));
}

TEST_F(HandlersTest, RefusalsSayInAPlayersWordsWhatHappenedAndWhatToDo) {
    // The cases cover publishes that cannot be taken, addresses that lead nowhere, and searches
    // that find nothing. An empty score and name is no error but gets 200 with advice, and so do
    // the two lookups without a match.
    const struct {
        std::string target;
        int status;
        std::string says;
    } cases[] = {
        {PublishTarget("", 1, ""), 200, "Finish a game, save your result"},
        {PublishTarget("12", 7, "Ann"), 400, "The level must be 1, 2 or 3."},
        {"/cgi-bin/gameres.pl?e=" + Crypto("12\t1\tAnn\tzzz\texe"), 400, "another game"},
        {"/cgi-bin/gameres.pl?e=%3Cscript%3Ealert(1)%3C/script%3E", 400, "changed or cut short"},
        {"/cgi-bin/gameres.pl?e=" + Crypto("x").substr(3), 400, "changed or cut short"},
        {"/cgi-bin/gameres.pl", 400, "the link holds none"},
        {"/level/4", 404, "three levels: Novice, Expert and Master"},
        {"/level/1?page=0", 404, "Start from the table"},
        {"/level/1?page=2", 404, "This table has fewer pages."},
        {"/level/1?period=year", 404, "Start from the table"},
        {"/result/999", 404, "Find the player by name"},
        {"/result/abc", 404, "There is no page at this address."},
        {"/level/7/feed.atom", 404, "three levels"},
        {"/no/such/page", 404, "There is no page at this address."},
        {"/search?name=%3Cscript%3Ealert(1)", 200, "No name starts with"},
        {"/player?name=%3Cscript%3Ealert(1)", 200, "No result has been published"},
    };
    for (const auto& c : cases) {
        const Reply reply = handlers_->Answer(Get(c.target));
        EXPECT_EQ(reply.status, c.status) << c.target.substr(0, 80);
        EXPECT_TRUE(Holds(reply.body, c.says)) << c.target.substr(0, 80) << "\n" << reply.body;
        // Several targets carry a script tag in percent-encoded form. Once decoded it may reach
        // the page as escaped text, but not as markup.
        EXPECT_FALSE(Holds(reply.body, "<script>alert")) << c.target.substr(0, 80);
        // Replies with status 200 are exempt; the refusals must offer a way back to the tables.
        EXPECT_TRUE(Holds(reply.body, "<a href=\"/\">See the best results</a>") || c.status == 200)
            << c.target.substr(0, 80);
    }
    EXPECT_EQ(store_->Count(1), 0);
}

TEST_F(HandlersTest, FindsNamesPlayersResultsTimesAndFeeds) {
    std::int64_t now = 1'797'292'800'000; // 2026-12-15, a Tuesday
    // The wall clock is captured by reference here, so moving now dates later publishes, while
    // steadyMs_ separately governs the age of kept pages.
    Handlers handlers(
        *store_, HandlerOptions{}, log_, [&] { return now; }, [this] { return steadyMs_; });
    // Result numbers follow the order of these calls: ANNA's 500 is the second publish, which is
    // why /result/2 shows it below.
    const auto publish = [&](std::string_view score, int level, std::string_view name) {
        EXPECT_EQ(handlers.Answer(Get(PublishTarget(score, level, name))).status, 303) << name;
    };
    publish("300", 1, "Ann");
    publish("500", 2, "ANNA");
    publish("400", 2, "Ann");
    now += 8 * 86'400'000LL; // a week and a day later
    publish("200", 2, "annika");
    publish("900", 2, "Bob");
    publish("100", 3, "\xC9lo\xEFse"); // in Windows-1252, as the game sends it
    steadyMs_ += 10'000;               // kept pages are old by now

    // The match ignores case and covers the beginning of the name, while the heading repeats the
    // search as it was typed.
    const std::string search = handlers.Answer(Get("/search?name=aNN")).body;
    EXPECT_TRUE(Holds(search, "Names that start with \u201caNN\u201d"));
    for (const char* name : {">Ann</a>", ">ANNA</a>", ">annika</a>"}) {
        EXPECT_TRUE(Holds(search, name)) << name;
    }
    EXPECT_FALSE(Holds(search, ">Bob</a>"));
    // The search is UTF-8 for "éLO" and the name was sent in Windows-1252 with a capital É, so
    // finding it takes both the conversion and case folding beyond ASCII.
    EXPECT_TRUE(
        Holds(handlers.Answer(Get("/search?name=%C3%A9LO")).body, ">\xC3\x89lo\xC3\xAFse</a>"));

    const std::string player = handlers.Answer(Get("/player?name=Ann")).body;
    EXPECT_TRUE(Holds(player, "<caption>Ann at level Novice, best first</caption>"));
    EXPECT_TRUE(Holds(player, "<caption>Ann at level Expert, best first</caption>"));
    EXPECT_TRUE(Holds(player, "No result at level Master yet."));
    EXPECT_FALSE(Holds(player, ">500</a>")); // ANNA is another player

    const std::string result = handlers.Answer(Get("/result/2")).body;
    EXPECT_TRUE(Holds(result, "<span class=\"player\">ANNA</span> scored 500"));
    // Level 2 holds 900, 500, 400 and 200, so ANNA's 500 is second of four.
    EXPECT_TRUE(Holds(result, "Number 2 of 4"));
    // A number with a leading zero is redirected instead of being served under a second address.
    EXPECT_EQ(handlers.Answer(Get("/result/02")).status, 301);

    const std::string week = handlers.Answer(Get("/level/2?period=week")).body;
    EXPECT_TRUE(Holds(week, ">Bob</a>"));
    EXPECT_TRUE(Holds(week, ">annika</a>"));
    // ANNA published eight days before the present time of these handlers, outside the week; Bob
    // and annika published after the clock was moved. The full table still lists her.
    EXPECT_FALSE(Holds(week, ">ANNA</a>"));
    EXPECT_TRUE(Holds(handlers.Answer(Get("/level/2")).body, ">ANNA</a>"));
    EXPECT_EQ(handlers.Answer(Get("/level/2?page=1&period=week")).status, 301);

    const Reply feed = handlers.Answer(Get("/level/2/feed.atom"));
    EXPECT_EQ(feed.contentType, "application/atom+xml; charset=utf-8");
    EXPECT_LT(feed.body.find("Bob: 900"), feed.body.find("ANNA: 500"));
    EXPECT_TRUE(Holds(feed.body, "Bob is number 1 at level Expert"));
}

TEST(ErrorLogTest, RepeatsAreCountedAndSaidAtIntervals) {
    std::int64_t now = 0;
    std::vector<std::string> lines;
    {
        // The inner block ends the log's life before the last checks, because its destructor
        // writes the count still pending.
        ErrorLog log(
            1000, [&] { return now; }, [&](const std::string& line) { lines.push_back(line); });
        // Reports come at 0, 200 and so on to 1800. The one at 0 is written. Those from 200 to 800
        // are counted, and the one at 1000 makes five and finds the interval over, so the count is
        // written. The four from 1200 to 1800 wait for the destructor: 1 + 5 + 4 = 10.
        for (int i = 0; i < 10; ++i) {
            log.Report("disk full");
            now += 200;
        }
        // Said once at the first, once when a second had gone by, once at the end.
        EXPECT_EQ(lines.size(), 2U);
    }
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "disk full");
    EXPECT_EQ(lines[1], "the error before repeated 5 more times: disk full");
    EXPECT_EQ(lines[2], "the error before repeated 4 more times: disk full");
}

// HTTP/1.1 keeps a connection open by default and HTTP/1.0 closes it, so the Connection field
// appears just where the choice departs from the version's default. Content-Length is 5 for
// "hello"; the 304 leaves it out although the Reply still has that body.
TEST(WireHeadTest, SaysWhetherTheConnectionStaysAndGivesNoLengthTo304) {
    Reply reply;
    reply.body = "hello";
    reply.With("ETag", "\"1\"");
    const std::string fields = "Content-Type: text/html; charset=utf-8\r\nETag: \"1\"\r\n";
    const struct {
        int status;
        unsigned version;
        bool keepAlive;
        std::string head;
    } cases[] = {
        {200, 11, true, "HTTP/1.1 200 OK\r\n" + fields + "Content-Length: 5\r\n\r\n"},
        {200, 11, false,
         "HTTP/1.1 200 OK\r\n" + fields + "Connection: close\r\nContent-Length: 5\r\n\r\n"},
        {200, 10, true,
         "HTTP/1.0 200 OK\r\n" + fields + "Connection: keep-alive\r\nContent-Length: 5\r\n\r\n"},
        {200, 10, false, "HTTP/1.0 200 OK\r\n" + fields + "Content-Length: 5\r\n\r\n"},
        {304, 11, true, "HTTP/1.1 304 Not Modified\r\n" + fields + "\r\n"},
        {405, 11, false,
         "HTTP/1.1 405 Method Not Allowed\r\n" + fields +
             "Connection: close\r\nContent-Length: 5\r\n\r\n"},
    };
    for (const auto& c : cases) {
        reply.status = c.status;
        EXPECT_EQ(WireHead(reply, c.version, c.keepAlive), c.head) << c.status << " " << c.version;
    }
}

TEST(ParseQueryTest, DecodesAndRefusesBrokenEscapes) {
    // The empty piece between the two ampersands is skipped, which leaves three fields. In the
    // second, %41 becomes "A" and the plus a space; the last has a name without an equals sign.
    const auto fields = ParseQuery("a=1&b=%41+c&&e");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 3U);
    EXPECT_EQ((*fields)[1].value, "A c");
    EXPECT_EQ((*fields)[2].name, "e");
    // One escape ends after a single digit and the other has a g, which is no hexadecimal digit;
    // either makes the whole query fail.
    EXPECT_FALSE(ParseQuery("a=%4"));
    EXPECT_FALSE(ParseQuery("a=%g1"));
}

} // namespace
} // namespace hexhive::test
