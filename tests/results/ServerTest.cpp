// The server in this process on a free loopback port, over a scratch SQLite file,
// asked as a browser would ask it.
#include "results/Server.h"
#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"
#include "results/SqliteStore.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <thread>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

std::string Payload(std::string_view score, int level, std::string_view name) {
    return std::string(score) + "\t" + std::to_string(level) + "\t" + std::string(name) + "\t" +
           std::string(settings::kPublishedProductCode) + "\texe";
}

std::string PublishPath(std::string_view payload) {
    return "/cgi-bin/gameres.pl?e=" + Crypto(payload);
}

class ServerTest : public ::testing::Test {
  protected:
    void Start(int publishesPerMinute = 1000) {
        file_ = std::filesystem::temp_directory_path() /
                ("hexhive_server_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        std::filesystem::remove(file_);
        store_ = std::make_unique<SqliteStore>(file_);
        ServerOptions options;
        options.port = 0;
        options.threads = 4;
        options.publishesPerMinute = publishesPerMinute;
        options.logRequests = false;
        server_ = std::make_unique<ResultsServer>(*store_, options, [this] { return nowMs_; });
        ASSERT_TRUE(server_->Bind());
        thread_ = std::thread([this] { server_->Run(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    }
    void TearDown() override {
        if (server_) {
            server_->Stop();
            thread_.join();
        }
        server_.reset();
        store_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(file_.string() + suffix);
        }
    }
    httplib::Result Get(const std::string& path) {
        auto result = client_->Get(path);
        EXPECT_TRUE(result) << path;
        return result;
    }
    // Publishes as a browser would: the answer sends it on to the level's page,
    // at the row, as the fragment says; a browser keeps the fragment to itself.
    httplib::Result Publish(const std::string& path) {
        auto answer = Get(path);
        if (!answer || answer->status != 303) {
            return answer;
        }
        const std::string location = answer->get_header_value("Location");
        EXPECT_TRUE(location.ends_with("#mine")) << location;
        return Get(location.substr(0, location.find('#')));
    }

    std::filesystem::path file_;
    std::int64_t nowMs_ = 1'797'292'800'000; // 2026-12-15
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<ResultsServer> server_;
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
};

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST_F(ServerTest, PublishRecordsOnceAndShowsTheRankedTable) {
    Start();
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(
            Publish(PublishPath(Payload(std::to_string(2000 + i), 2, "p" + std::to_string(i))))
                ->status,
            200);
    }
    nowMs_ += 1000;
    const std::string mine = PublishPath(Payload("1500", 2, "Zo\xEB & <Bo>"));
    const auto answer = Get(mine);
    EXPECT_EQ(answer->status, 303);
    EXPECT_EQ(answer->get_header_value("Location"), "/level/2?mine=12#mine");
    EXPECT_EQ(Get(mine)->get_header_value("Location"), "/level/2?mine=12&again=1#mine");
    for (int press = 0; press < 3; ++press) {
        const auto page = Publish(mine);
        ASSERT_EQ(page->status, 200);
        EXPECT_TRUE(Holds(page->body, "Your result is number 12 of 12 at level Expert."));
        EXPECT_TRUE(Holds(page->body, "<tr class=\"mine\" id=\"mine\"><th scope=\"row\" "
                                      "class=\"rank\">12</th><td class=\"name\"><a "
                                      "href=\"/player?name=Zo%C3%AB%20%26%20%3CBo%3E\">"
                                      "Zo\xC3\xAB &amp; &lt;Bo&gt;</a></td>"));
        EXPECT_TRUE(Holds(page->body, "already recorded"));
        EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
        EXPECT_TRUE(Holds(page->get_header_value("Content-Security-Policy"), "default-src 'none'"));
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    EXPECT_EQ(store_->Count(2), 12);

    const auto json = Get("/api/results?level=2&offset=11&limit=5");
    ASSERT_EQ(json->status, 200);
    EXPECT_EQ(json->body, "{\"level\":2,\"levelName\":\"Expert\",\"total\":12,\"offset\":11,"
                          "\"limit\":5,\"results\":[{\"rank\":12,\"name\":\"Zo\xC3\xAB "
                          "\\u0026 \\u003cBo\\u003e\",\"score\":1500,\"date\":\"2026-12-15\"}]}\n");
    EXPECT_EQ(Get("/healthz")->body, "ok\n");
    EXPECT_TRUE(Holds(Get("/")->body, "<td class=\"name\"><a href=\"/player?name=p10\">p10</a>"));
    EXPECT_EQ(Get("/style.css")->get_header_value("Content-Type"), "text/css");
    EXPECT_EQ(Get("/favicon.svg")->get_header_value("Content-Type"), "image/svg+xml");
    EXPECT_TRUE(Holds(Get("/favicon.svg")->body, "<svg"));
    EXPECT_TRUE(Holds(Get("/robots.txt")->body, "Disallow: /cgi-bin/\n"));
}

TEST_F(ServerTest, RefusesBadResultsPlainlyWithoutEchoingThem) {
    Start();
    const struct {
        std::string path;
        int status;
        std::string says;
    } cases[] = {
        {PublishPath(Payload("", 1, "")), 200, "Finish a game, save your result"},
        {PublishPath(Payload("12", 7, "Ann")), 400, "The level must be 1, 2 or 3."},
        {PublishPath(Payload("12", 1, std::string(65, 'x'))), 400, "longer than 64"},
        {PublishPath("12\t1\tAnn\tzzz\texe"), 400, "another game"},
        {"/cgi-bin/gameres.pl?e=%3Cscript%3Ealert(1)%3C/script%3E", 400, "changed or cut short"},
        {"/cgi-bin/gameres.pl?e=" + Crypto("x").substr(3), 400, "press Publish again"},
        {"/cgi-bin/gameres.pl", 400, "the link holds none"},
        {"/cgi-bin/gameres.pl?e=" + std::string(4100, '1'), 414, "far longer than any page"},
        {"/level/4", 404, "three levels: Novice, Expert and Master"},
        {"/level/1?page=0", 404, "Start from the table"},
        {"/level/1?page=%3Cb%3E", 404, "Start from the table"},
        {"/level/1?page=2", 404, "This table has 1 page."},
        {"/level/1?period=year", 404, "Start from the table"},
        {"/result/999", 404, "Find the player by name"},
        {"/level/7/feed.atom", 404, "three levels"},
        {"/api/results?level=4", 400, "level must be 1, 2 or 3"},
        {"/api/results?level=1&limit=101", 400, "limit must be 1 to 100"},
        {"/api/results?level=1&offset=-1", 400, "offset"},
        {"/no/such/page", 404, "There is no page at this address."},
        {"/search?name=%3Cscript%3Ealert(1)", 200, "No name starts with"},
        {"/player?name=%3Cscript%3Ealert(1)", 200, "No result has been published"},
    };
    for (const auto& c : cases) {
        const auto result = Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << c.path.substr(0, 80);
        EXPECT_TRUE(Holds(result->body, c.says)) << c.path.substr(0, 80) << "\n" << result->body;
        EXPECT_FALSE(Holds(result->body, "<script>alert")) << c.path.substr(0, 80);
    }
    EXPECT_EQ(store_->Count(1), 0);
}

TEST_F(ServerTest, PagesFiftyAtATimeAndPublishOpensTheResultsPage) {
    Start();
    for (int i = 0; i < 120; ++i) {
        ASSERT_EQ(
            Publish(PublishPath(Payload(std::to_string(1000 - i), 1, "n" + std::to_string(i))))
                ->status,
            200);
    }
    const auto first = Get("/level/1");
    EXPECT_TRUE(Holds(first->body, "href=\"/level/1?page=2\" rel=\"next\">Next"));
    EXPECT_TRUE(Holds(first->body, "href=\"/level/1?page=3\">Last"));
    EXPECT_FALSE(Holds(first->body, "rel=\"prev\""));
    const auto last = Get("/level/1?page=3");
    EXPECT_TRUE(Holds(last->body, "href=\"/level/1?page=2\" rel=\"prev\">Previous"));
    EXPECT_FALSE(Holds(last->body, "rel=\"next\""));
    EXPECT_TRUE(Holds(last->body, "class=\"rank\">101</th><td class=\"name\"><a "
                                  "href=\"/player?name=n100\">n100</a>"));
    EXPECT_TRUE(Holds(last->body, "class=\"rank\">120</th>"));
    EXPECT_FALSE(Holds(last->body, "class=\"rank\">121</th>"));
    EXPECT_TRUE(Holds(last->body, "page 3 of 3</caption>"));

    // The 75th result is shown on the second page, highlighted.
    const auto again = Publish(PublishPath(Payload("926", 1, "n74")));
    EXPECT_TRUE(Holds(again->body, "Your result is number 75 of 120 at level Novice"));
    EXPECT_TRUE(Holds(again->body, "<a aria-current=\"page\" href=\"/level/1?page=2\">"));
    EXPECT_TRUE(Holds(again->body, "class=\"mine\" id=\"mine\"><th scope=\"row\" "
                                   "class=\"rank\">75</th>"));
}

TEST_F(ServerTest, FindsNamesPlayersResultsTimesAndFeeds) {
    Start();
    const auto publish = [&](std::string_view score, int level, std::string_view name) {
        ASSERT_EQ(Publish(PublishPath(Payload(score, level, name)))->status, 200) << name;
    };
    publish("300", 1, "Ann");
    publish("500", 2, "ANNA");
    publish("400", 2, "Ann");
    nowMs_ += 8 * 86'400'000LL; // a week and a day later
    publish("200", 2, "annika");
    publish("900", 2, "Bob");
    publish("100", 3, "\xC9lo\xEFse"); // Éloïse in Windows-1252

    const auto search = Get("/search?name=aNN");
    EXPECT_TRUE(Holds(search->body, "Names that start with \u201caNN\u201d"));
    for (const char* name : {">Ann</a>", ">ANNA</a>", ">annika</a>"}) {
        EXPECT_TRUE(Holds(search->body, name)) << name;
    }
    EXPECT_FALSE(Holds(search->body, ">Bob</a>"));
    EXPECT_TRUE(Holds(Get("/search?name=%C3%A9LO")->body, ">\xC3\x89lo\xC3\xAFse</a>"));

    const auto player = Get("/player?name=Ann");
    EXPECT_TRUE(Holds(player->body, "<caption>Ann at level Novice, best first</caption>"));
    EXPECT_TRUE(Holds(player->body, "<caption>Ann at level Expert, best first</caption>"));
    EXPECT_TRUE(Holds(player->body, "No result at level Master yet."));
    EXPECT_FALSE(Holds(player->body, ">500</a>")); // ANNA is another player

    const auto result = Get("/result/2");
    EXPECT_TRUE(Holds(result->body, "<span class=\"player\">ANNA</span> scored 500"));
    EXPECT_TRUE(Holds(result->body, "Number 2 of 4"));

    const auto week = Get("/level/2?period=week");
    EXPECT_TRUE(Holds(week->body, ">Bob</a>"));
    EXPECT_TRUE(Holds(week->body, ">annika</a>"));
    EXPECT_FALSE(Holds(week->body, ">ANNA</a>"));
    EXPECT_TRUE(Holds(Get("/level/2")->body, ">ANNA</a>"));

    const auto feed = Get("/level/2/feed.atom");
    EXPECT_EQ(feed->get_header_value("Content-Type"), "application/atom+xml; charset=utf-8");
    EXPECT_LT(feed->body.find("Bob: 900"), feed->body.find("ANNA: 500"));
}

TEST_F(ServerTest, LimitsPublishesPerAddress) {
    Start(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Publish(PublishPath(Payload("5", 1, "a" + std::to_string(i))))->status, 200);
    }
    const auto refused = Get(PublishPath(Payload("5", 1, "late")));
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
    EXPECT_TRUE(Holds(refused->body, "Too many results"));
    EXPECT_EQ(store_->Count(1), 3);
    EXPECT_EQ(Get("/level/1")->status, 200); // reading is not limited
}

} // namespace
} // namespace hexhive::test
