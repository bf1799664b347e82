// The server in this process on a free loopback port, over a scratch SQLite file,
// asked as a browser would ask it.
#include "results/Server.h"
#include "crypto/PublishedResult.h"
#include "crypto/PublishedSettings.h"
#include "results/SqliteStore.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace hexhive::test {

using namespace hexhive::results;
namespace {

// The five tab-separated fields of a published result: score, level, name, product code and "exe".
// Nothing is checked here, so the tests can also build results the server has to refuse, such as
// level 7.
std::string Payload(std::string_view score, int level, std::string_view name) {
    return std::string(score) + "\t" + std::to_string(level) + "\t" + std::string(name) + "\t" +
           std::string(settings::kPublishedProductCode) + "\texe";
}

// The address a publish is sent to, with the payload encoded by Crypto in its query.
std::string PublishPath(std::string_view payload) {
    return "/cgi-bin/gameres.pl?e=" + Crypto(payload);
}

// Runs a real server on its own thread for one test. Each test calls Start itself, because the
// limits and options differ; TearDown then undoes whatever Start set up.
class ServerTest : public ::testing::Test {
  protected:
    // The default limit is high enough that tests which publish a hundred results do not run into
    // it. The argument replaces any publish limit set in options.
    void Start(int publishesPerMinute = 1000, ServerOptions options = {}) {
        // The process number and the test's name give each test its own file, and a file left by
        // an earlier run with the same name is removed before the store opens it.
        file_ = std::filesystem::temp_directory_path() /
                ("hexhive_server_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        std::filesystem::remove(file_);
        store_ = std::make_unique<SqliteStore>(file_);
        // Port 0 lets the system choose a free port, which Port tells once Bind has succeeded.
        // That is why the client is made last.
        options.port = 0;
        options.handlers.publishesPerMinute = publishesPerMinute;
        options.logRequests = false;
        // The server asks this function for the time, so a test moves the server's clock by
        // changing nowMs_.
        server_ = std::make_unique<ResultsServer>(*store_, options, [this] { return nowMs_; });
        ASSERT_TRUE(server_->Bind());
        thread_ = std::thread([this] { server_->Run(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    }
    void TearDown() override {
        // The order matters: Run has to end before its thread can be joined, the server goes
        // before the store it refers to, and the files are deleted only when the store has closed
        // them.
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
    // Reports a request that got no answer at all, and passes the empty result on. Any answer,
    // whatever its status, is for the caller to judge.
    httplib::Result Get(const std::string& path) {
        auto result = client_->Get(path);
        EXPECT_TRUE(result) << path;
        return result;
    }
    // Publishes as a browser would: the answer sends it on to the level's page,
    // at the row, as the fragment says; a browser keeps the fragment to itself.
    httplib::Result Publish(const std::string& path) {
        auto answer = Get(path);
        // A refusal is not a redirect, so it is returned as it came and the caller can check its
        // status and text.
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
    // Kept for the whole test, with the loopback address as the peer the server sees.
    std::unique_ptr<httplib::Client> client_;
};

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST_F(ServerTest, PublishRecordsOnceAndShowsTheRankedTable) {
    Start();
    // Eleven results from 2000 to 2010, stored under ids 1 to 11. The 1500 that follows is lower
    // than all of them, so it gets id 12 and also rank 12.
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(
            Publish(PublishPath(Payload(std::to_string(2000 + i), 2, "p" + std::to_string(i))))
                ->status,
            200);
    }
    nowMs_ += 1000;
    // The name is sent in Windows-1252, where the e with diaeresis is the single byte EB. The page
    // has to show it as the two UTF-8 bytes C3 AB.
    const std::string mine = PublishPath(Payload("1500", 2, "Zo\xEB & <Bo>"));
    const auto answer = Get(mine);
    EXPECT_EQ(answer->status, 303);
    EXPECT_EQ(answer->get_header_value("Location"), "/level/2?mine=12#mine");
    // The same link a second time finds the stored result: it leads to the same row, with again=1
    // added.
    EXPECT_EQ(Get(mine)->get_header_value("Location"), "/level/2?mine=12&again=1#mine");
    // Each press makes two requests, the publish and the page it leads to. However often it is
    // pressed, the rank stays 12 and no row is added, as the count after the loop shows.
    for (int press = 0; press < 3; ++press) {
        const auto page = Publish(mine);
        ASSERT_EQ(page->status, 200);
        EXPECT_TRUE(Holds(page->body, "Your result is number 12 of 12 at level Expert."));
        EXPECT_TRUE(Holds(page->body, "<tr class=\"mine\" id=\"mine\"><th scope=\"row\" "
                                      "class=\"rank\">12</th><td class=\"name\"><a "
                                      "href=\"/player?name=Zo%C3%AB%20%26%20%3CBo%3E\">"
                                      "Zo\xC3\xAB &amp; &lt;Bo&gt;</a></td>"));
        EXPECT_TRUE(Holds(page->body, "already recorded"));
        // A page with the player's own row marked must not be stored by browsers or proxies,
        // unlike the plain table.
        EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store");
        EXPECT_TRUE(Holds(page->get_header_value("Content-Security-Policy"), "default-src 'none'"));
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    EXPECT_EQ(store_->Count(2), 12);

    const auto json = Get("/api/results?level=2&offset=11&limit=5");
    ASSERT_EQ(json->status, 200);
    EXPECT_EQ(json->body,
              "{\"level\":2,\"levelName\":\"Expert\",\"total\":12,\"offset\":11,"
              "\"limit\":5,\"results\":[{\"rank\":12,\"name\":\"Zo\xC3\xAB "
              "\\u0026 "
              "\\u003cBo\\u003e\",\"score\":1500,\"date\":\"2026-12-15\",\"verified\":false}]}\n");
    EXPECT_EQ(Get("/healthz")->body, "ok\n");
    // The front page shows the best of the level: p10 had 2010 points, the highest.
    EXPECT_TRUE(Holds(Get("/")->body, "<td class=\"name\"><a href=\"/player?name=p10\">p10</a>"));
    EXPECT_EQ(Get("/style.css")->get_header_value("Content-Type"), "text/css");
}

TEST_F(ServerTest, RefusesBadResultsPlainlyWithoutEchoingThem) {
    Start();
    // Each address, the status it must give, and a phrase of the page that tells the player what
    // to do. Some break the payload itself, others the encoding around it, the length of the
    // address or a number in it.
    const struct {
        std::string path;
        int status;
        std::string says;
    } cases[] = {
        {PublishPath(Payload("", 1, "")), 200, "Finish a game, save your result"},
        {PublishPath(Payload("12", 7, "Ann")), 400, "The level must be 1, 2 or 3."},

        {PublishPath("12\t1\tAnn\tzzz\texe"), 400, "another game"},
        {"/cgi-bin/gameres.pl?e=%3Cscript%3Ealert(1)%3C/script%3E", 400, "changed or cut short"},
        {"/cgi-bin/gameres.pl?e=" + Crypto("x").substr(3), 400, "press Publish again"},
        {"/cgi-bin/gameres.pl", 400, "the link holds none"},
        {"/cgi-bin/gameres.pl?e=" + std::string(8200, '1'), 414, "far longer than any page"},
        {"/" + std::string(20000, 'a'), 414, "Address too long"},
        {"/level/4", 404, "three levels: Novice, Expert and Master"},
        {"/level/1?page=0", 404, "Start from the table"},
        {"/level/1?page=%3Cb%3E", 404, "Start from the table"},
        {"/api/results?level=4", 400, "level must be 1, 2 or 3"},
        {"/api/results?level=1&limit=101", 400, "limit must be 1 to 100"},
        {"/api/results?level=1&offset=-1", 400, "offset"},
        {"/no/such/page", 404, "There is no page at this address."},
    };
    for (const auto& c : cases) {
        const auto result = Get(c.path);
        ASSERT_TRUE(result);
        // The two longest addresses run to thousands of characters, so messages show only the
        // first 80.
        EXPECT_EQ(result->status, c.status) << c.path.substr(0, 80);
        EXPECT_TRUE(Holds(result->body, c.says)) << c.path.substr(0, 80) << "\n" << result->body;
        // One of the addresses carries a script. Its text must not come back as markup, and the
        // check is made on every answer.
        EXPECT_FALSE(Holds(result->body, "<script>alert")) << c.path.substr(0, 80);
    }
    // None of the refused results may have reached the store.
    EXPECT_EQ(store_->Count(1), 0);
}

TEST_F(ServerTest, PagesFiftyAtATimeAndPublishOpensTheResultsPage) {
    Start();
    // Scores fall from 1000 to 881, so n0 is first and the number in a name is its rank less one.
    // With 50 to a page that makes three pages, the last with 20 rows.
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
    // The third page starts after 100 rows, so its first is rank 101, held by n100 with 900
    // points; the last is 120.
    EXPECT_TRUE(Holds(last->body, "class=\"rank\">101</th><td class=\"name\"><a "
                                  "href=\"/player?name=n100\">n100</a>"));
    EXPECT_TRUE(Holds(last->body, "class=\"rank\">120</th>"));
    EXPECT_FALSE(Holds(last->body, "class=\"rank\">121</th>"));
    EXPECT_TRUE(Holds(last->body, "page 3 of 3</caption>"));

    // The 75th result is shown on the second page, highlighted.
    const auto again = Publish(PublishPath(Payload("926", 1, "n74")));
    // The payload is the same as the one n74 sent in the loop, since 1000 - 74 = 926. It is a
    // repeat, so the total stays 120, and rank 75 lies on page (75 - 1) / 50 + 1 = 2.
    EXPECT_TRUE(Holds(again->body, "Your result is number 75 of 120 at level Novice"));
    EXPECT_TRUE(Holds(again->body, "<a aria-current=\"page\" href=\"/level/1?page=2\">"));
    EXPECT_TRUE(Holds(again->body, "class=\"mine\" id=\"mine\"><th scope=\"row\" "
                                   "class=\"rank\">75</th>"));
}

TEST_F(ServerTest, LimitsPublishesPerAddress) {
    Start(3);
    // The score is the same but the names differ, so these are three separate results. Publish
    // also fetches the table after each one, and that does not count towards the limit.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Publish(PublishPath(Payload("5", 1, "a" + std::to_string(i))))->status, 200);
    }
    // The fourth is turned away before it is stored, as the count of 3 below confirms, and
    // Retry-After gives the wait in seconds.
    const auto refused = Publish(PublishPath(Payload("5", 1, "late")));
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "60");
    EXPECT_TRUE(Holds(refused->body, "Too many results"));
    EXPECT_EQ(store_->Count(1), 3);
    EXPECT_EQ(Get("/level/1")->status, 200); // reading is not limited
}

// A plain TCP connection to the server, for clients that misbehave.
class RawClient {
  public:
    // A failed connection is kept in connected_ and not reported as an error, because one test
    // waits for exactly that to happen.
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    // The object owns the descriptor and closes it when destroyed; a copy would close the same
    // number twice.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    [[nodiscard]] bool Connected() const { return connected_; }
    // True only if the system took the whole text in one call. MSG_NOSIGNAL matters when the
    // server has already closed the connection: without it the write could raise SIGPIPE and end
    // the test process.
    bool Send(std::string_view text) {
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(text.size());
    }
    // All the server sends until it closes its end, waiting `waitMs` at most.
    std::string ReadUntilClosed(int waitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        std::string seen;
        char bytes[4096];
        while (std::chrono::steady_clock::now() < until) {
            // The read does not wait, because a blocking one could hold the test long past the
            // time limit. With nothing there yet, it fails with EAGAIN and the loop sleeps briefly
            // before it tries again.
            const ssize_t got = ::recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
            if (got > 0) {
                // Nothing is lost when time runs out: what arrived so far is returned, and the
                // caller sees from the text whether it is complete.
                seen.append(bytes, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return seen;
    }
    // True once the server has closed its end (the read sees the end, or a reset),
    // polled for at most `waitMs`.
    bool ClosedWithin(int waitMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        char byte[4096];
        while (std::chrono::steady_clock::now() < until) {
            // Bytes that arrive meanwhile are read and thrown away, since the end of the stream
            // shows only after them. An answer cannot be read any more after this call.
            const ssize_t got = ::recv(fd_, byte, sizeof byte, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Time ran out with the connection still open, which some tests want to see.
        return false;
    }

  private:
    int fd_;
    bool connected_ = false;
};

TEST_F(ServerTest, HeadAnswersAsGetWouldAndRecordsNothing) {
    Start();
    // A GET here would store the result and answer 303. HEAD must not change anything, so it gives
    // 200 without a body and the store stays empty.
    const auto publish = client_->Head(PublishPath(Payload("1500", 2, "Ann")));
    ASSERT_TRUE(publish);
    EXPECT_EQ(publish->status, 200);
    EXPECT_TRUE(publish->body.empty());
    EXPECT_EQ(store_->Count(2), 0);
    // The result is still examined under HEAD: level 7 is refused just as a GET would be.
    const auto bad = client_->Head(PublishPath(Payload("12", 7, "Ann")));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    const auto get = Get("/level/2");
    const auto head = client_->Head("/level/2");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    // HEAD announces the length of the body it leaves out, and the same tag, so a client can check
    // its copy without fetching the page.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(get->body.size()));
    EXPECT_EQ(head->get_header_value("ETag"), get->get_header_value("ETag"));
}

TEST_F(ServerTest, OtherMethodsGet405WithAllow) {
    Start();
    const std::string publish = PublishPath(Payload("1500", 2, "Ann"));
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "TRACE", "OPTIONS", "FOO"}) {
        // The method is judged before the address: a page that does not exist gives 405 as well,
        // and not 404.
        for (const std::string& path : {std::string("/level/1"), publish, std::string("/nope")}) {
            // The request is built by hand because the method may be any word, such as FOO.
            httplib::Request request;
            request.method = method;
            request.path = path;
            const auto result = client_->send(request);
            ASSERT_TRUE(result) << method << " " << path.substr(0, 40);
            EXPECT_EQ(result->status, 405) << method;
            EXPECT_EQ(result->get_header_value("Allow"), "GET, HEAD") << method;
            EXPECT_TRUE(Holds(result->body, "Not allowed")) << method;
        }
    }
    // A publish link sent with another method is refused before it can record.
    EXPECT_EQ(store_->Count(2), 0);
}

TEST_F(ServerTest, EachPageHasOneAddress) {
    Start();
    // Sixty results make two pages, so page 2 exists and page 3 does not.
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(
            Publish(PublishPath(Payload(std::to_string(i), 1, "p" + std::to_string(i))))->status,
            200);
    }
    // The client must hand back the redirect itself, for its status and Location to be compared.
    client_->set_follow_location(false);
    // A level's number in the path has one accepted spelling, and others are not found. In the
    // query an odd spelling, a default value or an unknown name is redirected to the tidy address.
    // An empty location means that the answer must carry none.
    const struct {
        std::string path;
        int status;
        std::string location;
    } cases[] = {
        {"/level/01", 404, ""},
        {"/level/%31", 404, ""},
        {"/level/1/", 404, ""},
        {"/level/1?page=1", 301, "/level/1"},
        {"/level/1?page=02", 301, "/level/1?page=2"},
        {"/level/1?page=2&x=1", 301, "/level/1?page=2"},
        {"/level/1?page=3", 404, ""},
        {"/level/1?page=2", 200, ""},
        {"/api/results?level=01", 301, "/api/results?level=1"},
        {"/api/results?level=1&offset=0&limit=50", 301, "/api/results?level=1"},
        {"/?x", 301, "/"},
    };
    // Again once the pages are kept.
    for (int round = 0; round < 2; ++round) {
        // A page kept in the first round must not answer for an odd spelling in the second: the
        // redirects have to stay redirects.
        for (const auto& c : cases) {
            const auto result = Get(c.path);
            EXPECT_EQ(result->status, c.status) << c.path << " round " << round;
            EXPECT_EQ(result->get_header_value("Location"), c.location) << c.path;
        }
    }
}

TEST_F(ServerTest, PublicPagesCarryATagAndComeBackUnchangedUntilTheirLevelChanges) {
    Start();
    ASSERT_EQ(Publish(PublishPath(Payload("10", 1, "Ann")))->status, 200);
    const auto first = Get("/level/1");
    const std::string tag = first->get_header_value("ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=5");
    // Taken before the second publish, to show later that a change at level 1 leaves this page's
    // tag valid.
    const std::string otherTag = Get("/level/2")->get_header_value("ETag");

    // The tag comes back as it was given, so the server can say "unchanged" with 304 and send no
    // body.
    const auto same = client_->Get("/level/1", {{"If-None-Match", tag}});
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());

    // A publish to level 1 changes its page and the front page, not level 2's.
    ASSERT_EQ(Publish(PublishPath(Payload("20", 1, "Bo")))->status, 200);
    const auto changed = client_->Get("/level/1", {{"If-None-Match", tag}});
    ASSERT_TRUE(changed);
    // The old tag no longer fits, so the same request now brings the whole page, with the new name
    // in it and a new tag.
    EXPECT_EQ(changed->status, 200);
    EXPECT_TRUE(Holds(changed->body, "Bo"));
    EXPECT_NE(changed->get_header_value("ETag"), tag);
    EXPECT_EQ(client_->Get("/level/2", {{"If-None-Match", otherTag}})->status, 304);
}

TEST_F(ServerTest, AKeptPageAnswersEachVersionAndConnectionAsAsked) {
    Start();
    // This request puts the page among the kept ones; the raw requests below are then answered
    // from the copy, each in its own form.
    const auto first = Get("/level/1");
    ASSERT_EQ(first->status, 200);
    const std::string tag = first->get_header_value("ETag");
    const std::string length = "Content-Length: " + std::to_string(first->body.size()) + "\r\n";

    // Three requests at once on one connection: a 304 without a length, a HEAD,
    // and a GET that asks to close.
    RawClient pipelined(server_->Port());
    ASSERT_TRUE(pipelined.Send("GET /level/1 HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + tag +
                               "\r\n\r\nHEAD /level/1 HTTP/1.1\r\nHost: x\r\n\r\n"
                               "GET /level/1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string all = pipelined.ReadUntilClosed(10000);
    // The answers arrive in the order of the requests. The 304 has a different status line, so the
    // first 200 found is the answer to HEAD and the next one the answer to GET; the three parts
    // are cut at these places.
    const std::size_t head = all.find("HTTP/1.1 200 OK\r\n");
    const std::size_t get = all.find("HTTP/1.1 200 OK\r\n", head + 1);
    ASSERT_TRUE(all.starts_with("HTTP/1.1 304 Not Modified\r\n")) << all.substr(0, 200);
    ASSERT_NE(head, std::string::npos);
    ASSERT_NE(get, std::string::npos);
    const std::string notModified = all.substr(0, head);
    EXPECT_FALSE(Holds(notModified, "Content-Length")) << notModified;
    EXPECT_TRUE(Holds(notModified, "ETag: " + tag + "\r\n"));
    // Both carry the same length, but only the last has a body. If HEAD sent one too, its part
    // would not end with the blank line after the headers.
    EXPECT_TRUE(Holds(all.substr(head, get - head), length));
    EXPECT_TRUE(Holds(all.substr(get), length));
    EXPECT_TRUE(all.substr(head, get - head).ends_with("\r\n\r\n")) << "HEAD has no body";
    EXPECT_TRUE(Holds(all.substr(get), "Connection: close\r\n"));
    EXPECT_TRUE(all.ends_with(first->body));

    // HTTP/1.0 is answered in kind, and the connection closes after it.
    RawClient old(server_->Port());
    ASSERT_TRUE(old.Send("GET /level/1 HTTP/1.0\r\n\r\n"));
    const std::string answer = old.ReadUntilClosed(10000);
    EXPECT_TRUE(answer.starts_with("HTTP/1.0 200 OK\r\n")) << answer.substr(0, 100);
    EXPECT_TRUE(Holds(answer, "ETag: " + tag + "\r\n"));
    EXPECT_TRUE(Holds(answer, length));
    EXPECT_TRUE(answer.ends_with(first->body));
}

TEST_F(ServerTest, LongNamesAreTakenWithinTheAddressBound) {
    Start();
    // The euro sign is one Windows-1252 byte and three UTF-8 bytes.
    const std::string name = std::string(2000, 'x') + "\x80";
    // The name is 2,001 bytes long in Windows-1252. Its encoded address is long, but still within
    // the bound that the 8,200 digits in an earlier test exceed.
    const auto page = Publish(PublishPath(Payload("77", 3, name)));
    ASSERT_EQ(page->status, 200) << page->body.substr(0, 400);
    ASSERT_EQ(store_->Count(3), 1);
    // The stored name is UTF-8, so the last single byte has become three, and nothing was cut off.
    EXPECT_EQ(store_->Best(3, 0, 1)[0].name, std::string(2000, 'x') + "\xE2\x82\xAC");
}

TEST_F(ServerTest, ConnectionsOverThePerAddressCapAreClosedAtOnce) {
    // Every client in these tests comes from the loopback address, so three connections fill the
    // cap.
    ServerOptions options;
    options.maxPerAddress = 3;
    Start(1000, options);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i) {
        // A request that is not finished keeps its connection open and counted, without any work
        // for the server.
        idle.push_back(std::make_unique<RawClient>(server_->Port()));
        ASSERT_TRUE(idle.back()->Connected());
        ASSERT_TRUE(idle.back()->Send("GET / HT")); // half a request, never finished
    }
    // The system may complete this connection before the server sees it, so the test waits for the
    // close and does not expect connecting to fail.
    RawClient extra(server_->Port());
    EXPECT_TRUE(extra.ClosedWithin(5000));
    // The cap closes the newcomer and leaves the connections already there alone.
    EXPECT_FALSE(idle.front()->ClosedWithin(200));

    // Once one goes, another client is served.
    idle.pop_back();
    bool served = false;
    // The server notices the closed connection a little later, so a new client tries up to 100
    // times, 20 ms apart. Each try needs a fresh connection, since one over the cap is closed.
    for (int attempt = 0; attempt < 100 && !served; ++attempt) {
        httplib::Client again("127.0.0.1", server_->Port());
        const auto result = again.Get("/healthz");
        served = result && result->status == 200;
        if (!served) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_TRUE(served);
}

TEST_F(ServerTest, ManySlowClientsLeaveOthersServed) {
    ServerOptions options;
    // With one thread, a single blocking read would stop everyone. Sixty unfinished requests show
    // that the thread waits for all connections together.
    options.threads = 1;
    Start(1000, options);
    std::vector<std::unique_ptr<RawClient>> slow;
    // Half stop in the middle of a header and half after the first letter. The default cap per
    // address has to admit these sixty and the fixture's own client.
    for (int i = 0; i < 60; ++i) {
        slow.push_back(std::make_unique<RawClient>(server_->Port()));
        ASSERT_TRUE(slow.back()->Send(i % 2 == 0 ? "GET /level/1 HTTP/1.1\r\nHo" : "G"));
    }
    // Short limits turn a stalled server into a failed request within seconds.
    client_->set_connection_timeout(2);
    client_->set_read_timeout(2);
    for (int i = 0; i < 10; ++i) {
        const auto result = client_->Get("/level/1");
        ASSERT_TRUE(result) << "request " << i;
        EXPECT_EQ(result->status, 200);
    }
    // The slow ones are still connected, so the others were not served by throwing these out.
    EXPECT_FALSE(slow.front()->ClosedWithin(100));
}

TEST_F(ServerTest, AWholeRequestHasOneDeadlineHoweverSlowlyItTrickles) {
    ServerOptions options;
    // Counted for the whole request, from its start to its end, not for each read.
    options.requestTimeoutMs = 600;
    Start(1000, options);
    RawClient slow(server_->Port());
    ASSERT_TRUE(slow.Send("GET /level/1 HTTP/1.1\r\n"));
    // A byte every 100 ms would keep a per-read timeout of 600 ms waiting forever.
    bool closed = false;
    for (int sent = 0; sent < 100 && !closed; ++sent) {
        // The letters extend a header line that never ends. The result of Send is ignored, since
        // the server may close between two bytes; ClosedWithin paces them and sees the close.
        slow.Send("X");
        closed = slow.ClosedWithin(100);
    }
    EXPECT_TRUE(closed);

    // The same deadline covers a body that never comes.
    RawClient body(server_->Port());
    // The headers are complete and promise ten bytes, but only two follow.
    ASSERT_TRUE(body.Send("GET /level/1 HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\nab"));
    EXPECT_TRUE(body.ClosedWithin(10000));
}

TEST_F(ServerTest, RequestFramingFollowsRfc9112) {
    Start();
    // Each request is sent as raw text, since an ordinary client would not produce most of them,
    // and only the start of the answer is compared. That start includes the version: a request in
    // HTTP/1.0 is answered as HTTP/1.0.
    const struct {
        const char* request;
        const char* status; // the start of the answer
    } cases[] = {
        // A length beside a transfer coding: the two could frame the body apart.
        {"GET /level/1 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n"
         "Content-Length: 3\r\n\r\nabc",
         "HTTP/1.1 400 "},
        {"GET /level/1 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
         "Content-Length: 3\r\n\r\n0\r\n\r\n",
         "HTTP/1.1 400 "},
        {"GET /level/1 HTTP/1.1\r\n\r\n", "HTTP/1.1 400 "},
        {"GET /level/1 HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", "HTTP/1.1 400 "},
        {"GET /level/1 HTTP/1.0\r\n\r\n", "HTTP/1.0 200 "},
        // The absolute form, which a server must take, is the same page.
        {"GET http://results.example/level/1 HTTP/1.1\r\nHost: results.example\r\n"
         "Connection: close\r\n\r\n",
         "HTTP/1.1 200 "},
        {"GET HTTP://results.example?x=1 HTTP/1.1\r\nHost: results.example\r\n"
         "Connection: close\r\n\r\n",
         "HTTP/1.1 301 "},
        // Answered at once, without waiting for the body it would refuse.
        {"POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n",
         "HTTP/1.1 405 "},
        {"GET /level/1 HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
         "Content-Length: 5\r\n\r\n",
         "HTTP/1.1 200 "},
    };
    for (const auto& c : cases) {
        // A fresh connection for each case, because the server closes the one before.
        RawClient client(server_->Port());
        ASSERT_TRUE(client.Send(c.request));
        // The server closes after each of these: a body it did not read, a
        // framing it does not trust, HTTP/1.0, or as asked.
        const std::string answer = client.ReadUntilClosed(10000);
        EXPECT_TRUE(answer.starts_with(c.status)) << c.request << "\n" << answer.substr(0, 80);
    }
}

TEST_F(ServerTest, NamesThatAreNotUtf8FindNothing) {
    Start();
    ASSERT_EQ(Publish(PublishPath(Payload("1500", 2, "Ann")))->status, 200);
    // Four ways to break UTF-8: a byte that cannot occur in it, a first byte without its second,
    // an encoded surrogate, and a value above U+10FFFF. Each gives an ordinary page without
    // matches, not an error.
    for (const char* path : {"/player?name=%FF", "/search?name=%C3", "/player?name=A%ED%A0%80",
                             "/search?name=%F4%90%80%80"}) {
        const auto result = Get(path);
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_FALSE(Holds(result->body, "Ann")) << path;
    }
}

// The value of one series in the text /metrics answers, or -1.
double Series(const std::string& text, const std::string& name) {
    // The line break before the name and the space after it make the match a whole name at the
    // start of a line. The number begins after both, hence the 2 added to the name's length.
    const std::size_t at = text.find("\n" + name + " ");
    return at == std::string::npos ? -1 : std::stod(text.substr(at + name.size() + 2));
}

TEST_F(ServerTest, MetricsCountRequestsPublishesAndKeptPages) {
    // The limit of three is used up by the new result, its repeat and the unreadable one, so
    // repeats and mistakes count too and Bob's is the fourth, refused.
    Start(3);
    ASSERT_EQ(Get("/level/1")->status, 200);
    ASSERT_EQ(Get("/level/1")->status, 200); // kept
    ASSERT_EQ(Get("/nope")->status, 404);
    // Get is used here and not Publish, which would fetch the level's table after each 303 and add
    // to the counts compared below.
    ASSERT_EQ(Get(PublishPath(Payload("1500", 1, "Ann")))->status, 303);
    ASSERT_EQ(Get(PublishPath(Payload("1500", 1, "Ann")))->status, 303);
    ASSERT_EQ(Get("/cgi-bin/gameres.pl?e=1234")->status, 400);
    ASSERT_EQ(Get(PublishPath(Payload("1600", 1, "Bob")))->status, 429);
    const auto metrics = Get("/metrics");
    ASSERT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type"),
              "text/plain; version=0.0.4; charset=utf-8");
    const std::string& text = metrics->body;
    EXPECT_EQ(Series(text, "hexhive_http_requests_total{route=\"level\",code=\"200\"}"), 2);
    EXPECT_EQ(Series(text, "hexhive_http_requests_total{route=\"other\",code=\"404\"}"), 1);
    EXPECT_EQ(Series(text, "hexhive_http_requests_total{route=\"publish\",code=\"303\"}"), 2);
    // Every publish request is timed, whatever its outcome: two with 303, one with 400 and one
    // with 429.
    EXPECT_EQ(Series(text, "hexhive_http_request_duration_seconds_count{route=\"publish\"}"), 4);
    EXPECT_EQ(
        Series(text, "hexhive_http_request_duration_seconds_bucket{route=\"level\",le=\"+Inf\"}"),
        2);
    EXPECT_EQ(Series(text, "hexhive_publishes_total{outcome=\"stored\"}"), 1);
    EXPECT_EQ(Series(text, "hexhive_publishes_total{outcome=\"already_stored\"}"), 1);
    EXPECT_EQ(Series(text, "hexhive_publishes_total{outcome=\"refused_limit\"}"), 1);
    EXPECT_EQ(Series(text, "hexhive_publishes_total{outcome=\"refused_invalid\"}"), 1);
    // The first look at the table misses and is made from the store, the second is a hit. The
    // address that does not exist and the publishes count as neither.
    EXPECT_EQ(Series(text, "hexhive_page_cache_hits_total"), 1);
    EXPECT_EQ(Series(text, "hexhive_page_cache_misses_total"), 1);
    // This client's, and earlier ones the server may not yet have seen close.
    EXPECT_GE(Series(text, "hexhive_connections_open"), 1);
    EXPECT_EQ(Series(text, "hexhive_requests_in_flight"), 1); // this request
    EXPECT_EQ(Series(text, "hexhive_store_errors_total"), 0);
}

TEST_F(ServerTest, AResultTheMakerRemovedIsRefusedWhenSentAgain) {
    Start();
    const std::string path = PublishPath(Payload("1500", 2, "Forger"));
    ASSERT_EQ(Get(path)->status, 303);
    // Named finds the id, and at(0) throws if nothing was stored, so the test fails here and not
    // further on.
    ASSERT_TRUE(store_->Remove(store_->Named("Forger", 1).at(0).id, 0, "forged"));
    const auto again = Get(path);
    // The removal is remembered: the same link neither brings the result back nor counts as a
    // repeat with its redirect.
    EXPECT_EQ(again->status, 403);
    EXPECT_TRUE(Holds(again->body, "taken off the tables")) << again->body;
    EXPECT_EQ(store_->Count(2), 0);
    EXPECT_EQ(Series(Get("/metrics")->body, "hexhive_publishes_total{outcome=\"refused_removed\"}"),
              1);
}

TEST_F(ServerTest, PagesFromTheStoreAreLimitedPerClientAndKeptOnesAreNot) {
    ServerOptions options;
    options.handlers.readsPerMinute = 3;
    // The test's own address counts as the proxy, so the client is taken from X-Forwarded-For and
    // one connection can stand for several clients.
    options.handlers.trustedProxy = "127.0.0.1";
    Start(1000, options);
    const auto from = [&](const char* client, const std::string& path) {
        return client_->Get(path, {{"X-Forwarded-For", client}})->status;
    };
    // The player's own page is never kept: each one is read from the store.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(from("10.0.0.1", "/level/1?mine=" + std::to_string(i)), 200) << i;
    }
    EXPECT_EQ(from("10.0.0.1", "/level/1?mine=4"), 429);
    EXPECT_EQ(from("10.0.0.2", "/level/1?mine=4"), 200); // another client
    // This plain table is read from the store at the second client's cost and then kept. The first
    // client, with no reads left, can still have it in the loop below.
    EXPECT_EQ(from("10.0.0.2", "/level/1"), 200);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(from("10.0.0.1", "/level/1"), 200) << "a kept page, not counted";
    }
    // Only the single 429 above is counted; the ten kept pages added nothing.
    EXPECT_EQ(Series(Get("/metrics")->body, "hexhive_reads_refused_total"), 1);
}

TEST_F(ServerTest, AReloadChangesTheProxyAndThePublishLimit) {
    Start(1000);
    const auto from = [&](const char* client, const std::string& score) {
        return client_->Get(PublishPath(Payload(score, 1, "Ann")), {{"X-Forwarded-For", client}});
    };
    // Each score is different, so every publish in this test is a new result and not a repeat.
    ASSERT_EQ(from("10.0.0.1", "1")->status, 303);
    ASSERT_EQ(from("10.0.0.1", "2")->status, 303);
    ServerOptions reloaded;
    reloaded.handlers.publishesPerMinute = 1;
    reloaded.handlers.trustedProxy = "127.0.0.1";
    reloaded.logRequests = false;
    // The server goes on running with the same connections and store while its settings are
    // exchanged.
    server_->Reload(reloaded);
    // The client gets one publish under the new limit, although two went through before the
    // reload; the next is refused.
    EXPECT_EQ(from("10.0.0.1", "3")->status, 303);
    EXPECT_EQ(from("10.0.0.1", "4")->status, 429);
    EXPECT_EQ(from("10.0.0.2", "5")->status, 303); // another client behind the proxy
}

// A store whose reads wait until the test lets them go.
class GatedStore final : public Store {
  public:
    // The tests with this store only read, so a call here is a mistake and shows as a store error.
    Placement Record(const Submission&, std::int64_t) override { throw StoreError("unused"); }
    // Counts the caller, wakes a test in WaitForReaders, then sleeps until Open. Waiting releases
    // the lock, so others can come in meanwhile. Once open, later calls pass straight through with
    // an empty table.
    std::vector<StoredResult> Best(int, std::int64_t, int) override {
        std::unique_lock lock(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return {};
    }
    std::vector<StoredResult> After(int, const Cursor&, int) override { return {}; }
    std::int64_t Count(int) override { return 0; }
    int SchemaVersion() override { return 2; }
    std::vector<StoredResult> BestSince(int, std::int64_t, std::int64_t, int) override {
        return {};
    }
    std::int64_t CountSince(int, std::int64_t) override { return 0; }
    std::vector<StoredResult> BestVerified(int, std::int64_t, std::int64_t, int) override {
        return {};
    }
    std::int64_t CountVerified(int, std::int64_t) override { return 0; }
    std::optional<std::string> GameRecord(std::int64_t) override { return std::nullopt; }
    std::optional<Placement> Find(std::int64_t) override { return std::nullopt; }
    std::vector<StoredResult> Named(std::string_view, int) override { return {}; }
    std::vector<StoredResult> OfPlayer(const std::string&, int) override { return {}; }
    bool AllowAgain(std::int64_t) override { return false; }
    void Import(const std::vector<StoredResult>&, const std::vector<std::string>&) override {}
    std::vector<RemovedResult> RemovedAfter(std::int64_t, int) override { return {}; }
    void ImportRemoved(const std::vector<RemovedResult>&) override {}
    std::optional<StoredResult> Remove(std::int64_t, std::int64_t, const std::string&) override {
        return std::nullopt;
    }

    void Open() {
        // The flag changes under the lock, so a reader that has just tested it and is about to
        // sleep cannot miss the wake-up.
        const std::lock_guard lock(lock_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitForReaders(int count) {
        std::unique_lock lock(lock_);
        // The limit of 10 seconds makes a request that does not reach the store a failed test and
        // not one that hangs. The count does not fall again, so it tells how many arrived in
        // total.
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= count; });
    }

  protected:
    void ProbeWrite() override {}

  private:
    // Guards both waiting_ and open_; the one condition serves the readers and the test, so each
    // side tests its own value when woken.
    std::mutex lock_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

TEST(ServerWorkers, StoreWorkIsBoundedAndNeverHoldsTheSockets) {
    GatedStore store;
    ServerOptions options;
    options.port = 0;
    // With one worker and a bound of one, a single request held in the store takes up all the room
    // there is.
    options.workers = 1;
    options.maxQueued = 1; // the one at work, no more
    options.logRequests = false;
    ResultsServer server(store, options);
    ASSERT_TRUE(server.Bind());
    std::thread runner([&] { server.Run(); });

    int status = 0;
    // This request stays unanswered until Open, so it needs a thread of its own. Its read limit of
    // 20 seconds outlasts the checks made meanwhile, and -1 stands for no answer at all.
    std::thread reader([&] {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(20);
        const auto result = client.Get("/level/1");
        status = result ? result->status : -1;
    });
    // Only now is the worker known to be held. Without this wait the next request might get there
    // first.
    ASSERT_TRUE(store.WaitForReaders(1));
    httplib::Client client("127.0.0.1", server.Port());
    const auto busy = client.Get("/level/2");
    ASSERT_TRUE(busy);
    // Refused at once instead of waiting behind the first, with a hint to try again after a
    // second.
    EXPECT_EQ(busy->status, 503);
    EXPECT_EQ(busy->get_header_value("Retry-After"), "1");
    // What needs no store is answered meanwhile.
    const auto style = client.Get("/style.css");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->status, 200);

    // The order matters: the reader cannot finish before the store opens, and its status may be
    // read only after the join.
    store.Open();
    reader.join();
    EXPECT_EQ(status, 200);
    // Run has to end and its thread be joined before both go out of scope; destroying a thread
    // that can still be joined ends the program.
    server.Stop();
    runner.join();
}

TEST(ServerDeadlines, AfterASlowAnswerTheNextRequestHasItsOwnDeadlineAgain) {
    GatedStore store;
    ServerOptions options;
    options.port = 0;
    options.threads = 1; // one loop: its timers fire in the order they are due
    options.requestTimeoutMs = 300;
    options.logRequests = false;
    ResultsServer server(store, options);
    ASSERT_TRUE(server.Bind());
    std::thread runner([&] { server.Run(); });

    RawClient client(server.Port());
    ASSERT_TRUE(client.Send("GET /level/1 HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(store.WaitForReaders(1));
    // A connection that began to wait later is cut off; by then the first
    // request's deadline has passed too, while its answer was being made.
    RawClient later(server.Port());
    ASSERT_TRUE(later.Send("GET /lev"));
    // Its deadline began after the first request's, and one loop fires them in order. Once this
    // connection is closed, the first request's 300 ms are surely over while the store still holds
    // it.
    ASSERT_TRUE(later.ClosedWithin(10000));
    store.Open();
    // The next request on the kept connection has 300 ms again, not the 10 s
    // an answer may take to be written.
    ASSERT_TRUE(client.Send("GET /level/1 HTTP/1.1\r\nHo"));
    // The first answer's bytes are read and dropped on the way to the close. Five seconds lies
    // well above the 300 ms and below the ten that writing may take, so it tells the two limits
    // apart.
    EXPECT_TRUE(client.ClosedWithin(5000));
    server.Stop();
    runner.join();
}

TEST(ServerDrain, RequestsUnderWayAreAnsweredAndNoNewOnesTaken) {
    GatedStore store;
    ServerOptions options;
    options.port = 0;
    options.logRequests = false;
    // Ten minutes: if Run ends in this test, it is because the work was done.
    options.drainMs = 600'000; // the test ends the drain, not the bound
    ResultsServer server(store, options);
    ASSERT_TRUE(server.Bind());
    std::thread runner([&] { server.Run(); });

    RawClient busy(server.Port());
    ASSERT_TRUE(busy.Send("GET /level/1 HTTP/1.1\r\nHost: x\r\n\r\n"));
    // The request has to be inside the store before the drain begins, or it might count as a new
    // one and be turned away.
    ASSERT_TRUE(store.WaitForReaders(1));
    RawClient idle(server.Port());
    ASSERT_TRUE(idle.Connected());
    server.Drain();
    // No new connection once the listening socket is closed.
    bool refused = false;
    for (int i = 0; i < 500 && !refused; ++i) {
        // Each try opens a connection and drops it at once. The listening socket closes a little
        // after Drain is called, so up to 500 tries, 10 ms apart, are allowed.
        refused = !RawClient(server.Port()).Connected();
        if (!refused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(refused);
    store.Open();
    const std::string answer = busy.ReadUntilClosed(10000);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer.substr(0, 80);
    // HTTP/1.1 would keep the connection by default, and the client did not ask to close it; the
    // drain does.
    EXPECT_TRUE(Holds(answer, "Connection: close\r\n"));
    runner.join(); // Run ends once the answer is out, the idle connection open or not
}

TEST(ServerDrain, ARequestThatOutlastsTheBoundDoesNotHoldTheServer) {
    GatedStore store;
    ServerOptions options;
    options.port = 0;
    options.logRequests = false;
    // Short, so that the bound and not the answer ends the drain.
    options.drainMs = 100;
    ResultsServer server(store, options);
    ASSERT_TRUE(server.Bind());
    std::thread runner([&] { server.Run(); });
    RawClient stuck(server.Port());
    ASSERT_TRUE(stuck.Send("GET /level/1 HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(store.WaitForReaders(1));
    server.Drain();
    runner.join(); // returns although the store still holds the request
    // Lets the worker still waiting in Best return before the server and the store are destroyed
    // at the end of the test.
    store.Open();
}

} // namespace
} // namespace hexhive::test
