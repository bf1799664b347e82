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
            Get(PublishPath(Payload(std::to_string(2000 + i), 2, "p" + std::to_string(i))))->status,
            200);
    }
    nowMs_ += 1000;
    const std::string mine = PublishPath(Payload("1500", 2, "Zo\xEB & <Bo>"));
    for (int press = 0; press < 3; ++press) {
        const auto page = Get(mine);
        ASSERT_EQ(page->status, 200);
        EXPECT_TRUE(Holds(page->body, "Your result is number 12 of 12 at level Expert"));
        EXPECT_TRUE(Holds(page->body, "<tr class=\"mine\" id=\"mine\"><td class=\"rank\">12</td>"
                                      "<td class=\"name\">Zo\xC3\xAB &amp; &lt;Bo&gt;</td>"));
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
    EXPECT_TRUE(Holds(Get("/")->body, "<td class=\"name\">p10</td>"));
    EXPECT_EQ(Get("/style.css")->get_header_value("Content-Type"), "text/css");
}

TEST_F(ServerTest, RefusesBadResultsPlainlyWithoutEchoingThem) {
    Start();
    const struct {
        std::string path;
        int status;
        std::string says;
    } cases[] = {
        {PublishPath(Payload("", 1, "")), 400, "nothing to publish"},
        {PublishPath(Payload("12", 7, "Ann")), 400, "The level must be 1, 2 or 3."},
        {PublishPath(Payload("12", 1, std::string(65, 'x'))), 400, "longer than 64"},
        {PublishPath("12\t1\tAnn\tzzz\texe"), 400, "another game"},
        {"/cgi-bin/gameres.pl?e=%3Cscript%3Ealert(1)%3C/script%3E", 400, "digits 0 to 9"},
        {"/cgi-bin/gameres.pl?e=" + Crypto("x").substr(3), 400, "check sums"},
        {"/cgi-bin/gameres.pl", 400, "holds no result"},
        {"/cgi-bin/gameres.pl?e=" + std::string(4100, '1'), 414, "longer than 4 KiB"},
        {"/level/4", 404, "The levels are 1, 2 and 3."},
        {"/level/1?page=0", 400, "whole number"},
        {"/level/1?page=%3Cb%3E", 400, "whole number"},
        {"/api/results?level=4", 400, "level must be 1, 2 or 3"},
        {"/api/results?level=1&limit=101", 400, "limit must be 1 to 100"},
        {"/api/results?level=1&offset=-1", 400, "offset"},
        {"/no/such/page", 404, "There is no page at this address."},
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
            Get(PublishPath(Payload(std::to_string(1000 - i), 1, "n" + std::to_string(i))))->status,
            200);
    }
    const auto first = Get("/level/1");
    EXPECT_TRUE(Holds(first->body, "href=\"/level/1?page=2\">Next"));
    EXPECT_FALSE(Holds(first->body, "rel=\"prev\""));
    const auto last = Get("/level/1?page=3");
    EXPECT_TRUE(Holds(last->body, "href=\"/level/1?page=2\">&larr; Previous"));
    EXPECT_FALSE(Holds(last->body, "rel=\"next\""));
    EXPECT_TRUE(Holds(last->body, "<td class=\"rank\">101</td><td class=\"name\">n100</td>"));
    EXPECT_TRUE(Holds(last->body, "<td class=\"rank\">120</td>"));
    EXPECT_FALSE(Holds(last->body, "<td class=\"rank\">121</td>"));

    // The 75th result is shown on the second page, highlighted.
    const auto again = Get(PublishPath(Payload("926", 1, "n74")));
    EXPECT_TRUE(Holds(again->body, "Your result is number 75 of 120 at level Novice"));
    EXPECT_TRUE(Holds(again->body, "<span>Page 2</span>"));
    EXPECT_TRUE(Holds(again->body, "class=\"mine\" id=\"mine\"><td class=\"rank\">75</td>"));
}

TEST_F(ServerTest, LimitsPublishesPerAddress) {
    Start(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(PublishPath(Payload("5", 1, "a" + std::to_string(i))))->status, 200);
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
