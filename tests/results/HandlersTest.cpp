// The handlers as plain functions: requests in, replies out, no socket.
#include "results/Handlers.h"
#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"
#include "results/SqliteStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

std::string PublishTarget(std::string_view score, int level, std::string_view name) {
    return "/cgi-bin/gameres.pl?e=" +
           Crypto(std::string(score) + "\t" + std::to_string(level) + "\t" + std::string(name) +
                  "\t" + std::string(settings::kPublishedProductCode) + "\texe");
}

Request Get(std::string target, std::string method = "GET") {
    Request request;
    request.method = std::move(method);
    request.target = std::move(target);
    request.peer = "192.0.2.1";
    return request;
}

// A store whose database is gone.
class BrokenStore final : public Store {
  public:
    Placement Record(const Submission&, std::int64_t) override { throw Fail(); }
    std::vector<StoredResult> Best(int, std::int64_t, int) override { throw Fail(); }
    std::vector<StoredResult> After(int, const Cursor&, int) override { throw Fail(); }
    std::int64_t Count(int) override { throw Fail(); }
    int SchemaVersion() override { throw Fail(); }

  protected:
    void ProbeWrite() override { throw Fail(); }

  private:
    static StoreError Fail() { return StoreError("database or disk is full"); }
};

class HandlersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() /
                ("hexhive_handlers_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        Remove();
        store_ = std::make_unique<SqliteStore>(file_);
        handlers_ = std::make_unique<Handlers>(
            *store_, HandlerOptions{}, log_, [] { return 1'797'292'800'000; },
            [this] { return steadyMs_; });
    }
    void TearDown() override {
        handlers_.reset();
        store_.reset();
        Remove();
    }
    void Remove() const {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }

    std::filesystem::path file_;
    std::int64_t steadyMs_ = 1000;
    std::vector<std::string> lines_;
    ErrorLog log_{60'000, [this] { return steadyMs_; },
                  [this](const std::string& line) { lines_.push_back(line); }};
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<Handlers> handlers_;
};

TEST_F(HandlersTest, QuickAnswersWithoutTheStoreOnlyWhatItCan) {
    EXPECT_EQ(handlers_->Quick(Get("/level/1", "DELETE"))->status, 405);
    EXPECT_EQ(handlers_->Quick(Get("/" + std::string(kMaxTarget, 'a')))->status, 414);
    EXPECT_EQ(handlers_->Quick(Get("/style.css"))->status, 200);
    EXPECT_EQ(handlers_->Quick(Get("/level/4"))->status, 404);
    EXPECT_EQ(handlers_->Quick(Get("/level/1?page=%zz"))->status, 400);
    EXPECT_FALSE(handlers_->Quick(Get("/healthz")));
    EXPECT_FALSE(handlers_->Quick(Get(PublishTarget("5", 1, "Ann"))));
    // HEAD of a publish is checked here and recorded nowhere.
    const auto head = handlers_->Quick(Get(PublishTarget("5", 1, "Ann"), "HEAD"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->omitBody);
    EXPECT_EQ(store_->Count(1), 0);

    // A page is asked of the store once, then kept.
    EXPECT_FALSE(handlers_->Quick(Get("/level/1")));
    const Reply rendered = handlers_->Answer(Get("/level/1"));
    EXPECT_EQ(rendered.status, 200);
    const auto kept = handlers_->Quick(Get("/level/1"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, rendered.body);
    EXPECT_EQ(kept->HeaderValue("ETag"), rendered.HeaderValue("ETag"));
}

TEST_F(HandlersTest, KeptPagesGoWhenTheirLevelChangesOrTheyAreOld) {
    for (const char* target : {"/", "/level/1", "/level/2", "/api/results?level=1"}) {
        (void)handlers_->Answer(Get(target));
        ASSERT_TRUE(handlers_->Quick(Get(target))) << target;
    }
    EXPECT_EQ(handlers_->Answer(Get(PublishTarget("5", 1, "Ann"))).status, 200);
    EXPECT_FALSE(handlers_->Quick(Get("/")));
    EXPECT_FALSE(handlers_->Quick(Get("/level/1")));
    EXPECT_FALSE(handlers_->Quick(Get("/api/results?level=1")));
    EXPECT_TRUE(handlers_->Quick(Get("/level/2")));
    // The same result again changes nothing.
    (void)handlers_->Answer(Get("/level/1"));
    EXPECT_EQ(handlers_->Answer(Get(PublishTarget("5", 1, "Ann"))).status, 200);
    EXPECT_TRUE(handlers_->Quick(Get("/level/1")));
    // Another server process may have published meanwhile.
    steadyMs_ += 5000;
    EXPECT_FALSE(handlers_->Quick(Get("/level/2")));
}

TEST_F(HandlersTest, ConditionalRequestsGet304) {
    const Reply page = handlers_->Answer(Get("/level/3"));
    const std::string tag = page.HeaderValue("ETag").value_or("");
    ASSERT_FALSE(tag.empty());
    for (const std::string& ask : {tag, "\"other\", " + tag, "W/" + tag, std::string("*")}) {
        Request request = Get("/level/3");
        request.ifNoneMatch = ask;
        const auto reply = handlers_->Quick(request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 304) << ask;
        EXPECT_TRUE(reply->body.empty());
    }
    Request other = Get("/level/3");
    other.ifNoneMatch = "\"other\"";
    EXPECT_EQ(handlers_->Quick(other)->status, 200);
}

TEST_F(HandlersTest, AStoreThatFailsGives503AndOneLogLineWithACount) {
    BrokenStore broken;
    Handlers handlers(
        broken, HandlerOptions{}, log_, [] { return 0; }, [this] { return steadyMs_; });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(handlers.Answer(Get(PublishTarget("5", 1, "Ann"))).status, 503);
    }
    const Reply health = handlers.Answer(Get("/healthz"));
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.body, "unavailable: database or disk is full\n");
    ASSERT_EQ(lines_.size(), 1U);
    EXPECT_EQ(lines_[0], "store: database or disk is full");
    log_.Report("another");
    ASSERT_EQ(lines_.size(), 3U);
    EXPECT_EQ(lines_[1], "the error before repeated 4 more times: store: database or disk is full");
    EXPECT_EQ(Handlers::Busy().status, 503);
}

TEST_F(HandlersTest, HealthIsAWriteThatSucceeds) {
    const Reply health = handlers_->Answer(Get("/healthz"));
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");
}

TEST(ErrorLogTest, RepeatsAreCountedAndSaidAtIntervals) {
    std::int64_t now = 0;
    std::vector<std::string> lines;
    {
        ErrorLog log(
            1000, [&] { return now; }, [&](const std::string& line) { lines.push_back(line); });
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

TEST(ParseQueryTest, DecodesAndRefusesBrokenEscapes) {
    const auto fields = ParseQuery("a=1&b=%41+c&&e");
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->size(), 3U);
    EXPECT_EQ((*fields)[1].value, "A c");
    EXPECT_EQ((*fields)[2].name, "e");
    EXPECT_FALSE(ParseQuery("a=%4"));
    EXPECT_FALSE(ParseQuery("a=%g1"));
}

} // namespace
} // namespace hexhive::test
