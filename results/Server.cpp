#include "results/Server.h"

#include "crypto/PublishedSettings.h"
#include "results/Feed.h"
#include "results/Json.h"
#include "results/Pages.h"
#include "results/SiteFiles.h"
#include "results/Submission.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <variant>

namespace hexhive::results {

namespace {

constexpr std::size_t kMaxTarget = 4096;
constexpr int kListenBacklog = 1024;
constexpr int kFrontPageRows = 10;
constexpr int kMaxApiLimit = 100;
constexpr int kSearchRows = 50;
constexpr int kPlayerRows = 300;
constexpr int kFeedEntries = 20;
constexpr std::int64_t kMaxPage = 10'000'000;
constexpr std::int64_t kMaxOffset = 1'000'000'000;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";
constexpr const char* kSecurityPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; connect-src 'self'; base-uri 'none'; "
    "form-action 'self'; frame-ancestors 'none'";

std::int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Problem(httplib::Response& response, int status, std::string_view title,
             std::string_view happened, std::string_view advice) {
    response.status = status;
    response.set_content(RenderProblemPage(title, happened, advice), kHtml);
}

constexpr std::string_view kPublishAgain =
    "Open the score table in the game and press Publish again.";

void LogLine(const httplib::Request& request, const httplib::Response& response) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // The path only: the query of a publish carries the player's result.
    std::string line = std::string(when) + " " + request.remote_addr + " " + request.method + " " +
                       request.path + " " + std::to_string(response.status) + " " +
                       std::to_string(response.body.size()) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

std::int64_t SystemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class ResultsServer::Routes {
  public:
    Routes(Store& store, ServerOptions options, WallClock clock)
        : store_(store), options_(std::move(options)), clock_(std::move(clock)),
          limiter_(options_.publishesPerMinute) {
        const int threads = options_.threads;
        http_.new_task_queue = [threads] {
            return new httplib::ThreadPool(static_cast<std::size_t>(threads));
        };
        http_.set_read_timeout(5, 0);
        http_.set_write_timeout(5, 0);
        http_.set_keep_alive_timeout(5);
        http_.set_keep_alive_max_count(1000);
        http_.set_payload_max_length(kMaxTarget);
        http_.set_tcp_nodelay(true);
        http_.set_socket_options([this](int socket) {
            httplib::default_socket_options(socket);
            if (listening_ < 0) {
                listening_ = socket;
            }
        });
        http_.set_default_headers({
            {"Content-Security-Policy", kSecurityPolicy},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
        });
        if (options_.logRequests) {
            http_.set_logger(LogLine);
        }
        http_.set_pre_routing_handler(
            [](const httplib::Request& request, httplib::Response& response) {
                if (request.target.size() > kMaxTarget) {
                    Problem(response, 414, "Address too long",
                            "This address is far longer than any page or result of this site.",
                            "Check the link, or start again from the best results.");
                    return httplib::Server::HandlerResponse::Handled;
                }
                return httplib::Server::HandlerResponse::Unhandled;
            });
        http_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.body.empty()) {
                const bool missing = response.status == 404;
                Problem(response, response.status, missing ? "No such page" : "Bad request",
                        missing ? "There is no page at this address."
                                : "Your browser asked for something this site cannot read.",
                        missing ? "Check the address, or find your way from the best results."
                                : "Try the link again, or start from the best results.");
            }
        });
        http_.set_exception_handler(
            [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const StoreError& e) {
                    std::fprintf(stderr, "store: %s\n", e.what());
                    Problem(response, 503, "Results resting",
                            "The results cannot be reached just now; nothing you sent is lost.",
                            "Please try again in a few minutes.");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "error: %s\n", e.what());
                    Problem(response, 500, "Something went wrong",
                            "The site could not answer this request.",
                            "Please try again in a few minutes.");
                }
            });
        Route();
    }

    bool Bind() {
        if (options_.port == 0) {
            port_ = http_.bind_to_any_port(options_.host);
        } else if (http_.bind_to_port(options_.host, options_.port)) {
            port_ = options_.port;
        }
        if (port_ <= 0) {
            return false;
        }
        // The library listens with a tiny backlog; a burst of new connections would
        // wait a second for a retry. A second listen() only raises it.
        if (listening_ >= 0) {
            ::listen(listening_, kListenBacklog);
        }
        return true;
    }
    [[nodiscard]] int Port() const { return port_; }
    void Run() { http_.listen_after_bind(); }
    void Stop() { http_.stop(); }

  private:
    void Route() {
        http_.Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
            const bool healthy = store_.Healthy();
            response.status = healthy ? 200 : 503;
            response.set_content(healthy ? "ok\n" : "unavailable\n", "text/plain");
        });
        http_.Get("/style.css", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Cache-Control", "public, max-age=3600");
            response.set_content(std::string(StyleSheet()), "text/css");
        });
        http_.Get("/robots.txt", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Cache-Control", "public, max-age=86400");
            response.set_content(std::string(RobotsTxt()), "text/plain");
        });
        http_.Get("/favicon.svg", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Cache-Control", "public, max-age=86400");
            response.set_content(std::string(FaviconSvg()), "image/svg+xml");
        });
        http_.Get("/search", [this](const httplib::Request& request, httplib::Response& response) {
            Search(request, response);
        });
        http_.Get("/player", [this](const httplib::Request& request, httplib::Response& response) {
            Player(request, response);
        });
        http_.Get(R"(/result/(\d{1,15}))",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      Result(request, response);
                  });
        http_.Get(R"(/level/(\d{1,2})/feed\.atom)",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      Feed(request, response);
                  });
        http_.Get("/", [this](const httplib::Request&, httplib::Response& response) {
            std::vector<std::vector<StoredResult>> levels;
            for (int level = 1; level <= kLevels; ++level) {
                levels.push_back(store_.Best(level, 0, kFrontPageRows));
            }
            response.set_content(RenderFrontPage(levels), kHtml);
        });
        http_.Get(R"(/level/(\d{1,2}))",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      LevelPage(request, response);
                  });
        http_.Get("/api/results",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      ApiResults(request, response);
                  });
        http_.Get("/cgi-bin/gameres.pl",
                  [this](const httplib::Request& request, httplib::Response& response) {
                      Publish(request, response);
                  });
    }

    void LevelPage(const httplib::Request& request, httplib::Response& response) {
        const auto level = ReadDecimal(request.matches[1].str(), 1, kLevels);
        if (!level) {
            Problem(response, 404, "No such level",
                    "HexHive has three levels: Novice, Expert and Master.",
                    "Pick one of them at the top of this page.");
            return;
        }
        const auto period = ReadPeriod(request.get_param_value("period"));
        std::optional<std::int64_t> page = 1;
        if (request.has_param("page")) {
            page = ReadDecimal(request.get_param_value("page"), 1, kMaxPage);
        }
        if (!period || !page) {
            Problem(response, 404, "No such page", "This table has no page at that address.",
                    "Start from the table's first page; the links below it lead on.");
            return;
        }
        std::optional<Placement> mine;
        if (request.has_param("mine")) {
            const auto id = ReadDecimal(request.get_param_value("mine"), 1, 999'999'999'999);
            mine = id ? store_.Find(*id) : std::nullopt;
            if (mine) {
                mine->added = request.get_param_value("again") != "1";
            }
        }
        ShowLevel(response, static_cast<int>(*level), *period, *page, std::move(mine));
    }

    void ShowLevel(httplib::Response& response, int level, Period period, std::int64_t page,
                   std::optional<Placement> published) {
        const std::int64_t since = PeriodStartMs(period, clock_());
        results::LevelPage view;
        view.level = level;
        view.period = period;
        view.page = page;
        const std::int64_t total =
            period == Period::AllTime ? store_.Count(level) : store_.CountSince(level, since);
        view.pageCount = std::max<std::int64_t>(1, PageOfRank(total));
        if (page > view.pageCount) {
            Problem(response, 404, "No such page",
                    "This table has " + Thousands(view.pageCount) +
                        (view.pageCount == 1 ? " page." : " pages."),
                    "Its last page is linked below its first.");
            return;
        }
        const std::int64_t offset = (page - 1) * kPageSize;
        view.rows = period == Period::AllTime ? store_.Best(level, offset, kPageSize)
                                              : store_.BestSince(level, since, offset, kPageSize);
        if (published && published->result.level == level && period == Period::AllTime) {
            view.published = std::move(published);
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderLevelPage(view), kHtml);
    }

    void Search(const httplib::Request& request, httplib::Response& response) {
        const std::string query = request.get_param_value("name");
        std::vector<StoredResult> found;
        if (!query.empty() && query.size() <= kMaxNameCharacters * 4) {
            found = store_.Named(query, kSearchRows + 1);
        }
        const bool more = found.size() > static_cast<std::size_t>(kSearchRows);
        if (more) {
            found.pop_back();
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderSearchPage(query, found, more), kHtml);
    }

    void Player(const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderPlayerPage(name, store_.OfPlayer(name, kPlayerRows)), kHtml);
    }

    void Result(const httplib::Request& request, httplib::Response& response) {
        const auto id = ReadDecimal(request.matches[1].str(), 1, 999'999'999'999);
        const std::optional<Placement> found = id ? store_.Find(*id) : std::nullopt;
        if (!found) {
            Problem(response, 404, "No such result",
                    "No result is kept under this number; it may have been removed.",
                    "Find the player by name at the top of this page.");
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderResultPage(*found), kHtml);
    }

    void Feed(const httplib::Request& request, httplib::Response& response) {
        const auto level = ReadDecimal(request.matches[1].str(), 1, kLevels);
        if (!level) {
            Problem(response, 404, "No such level",
                    "HexHive has three levels: Novice, Expert and Master.",
                    "Pick one of them at the top of this page.");
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderFeed(static_cast<int>(*level),
                                        store_.Best(static_cast<int>(*level), 0, kFeedEntries)),
                             "application/atom+xml; charset=utf-8");
    }

    void ApiResults(const httplib::Request& request, httplib::Response& response) {
        const auto fail = [&](std::string_view message) {
            response.status = 400;
            response.set_content("{\"error\":" + JsonString(message) + "}\n", kJson);
        };
        const auto level = ReadDecimal(request.get_param_value("level"), 1, kLevels);
        if (!level) {
            fail("level must be 1, 2 or 3");
            return;
        }
        std::optional<std::int64_t> offset = 0;
        if (request.has_param("offset")) {
            offset = ReadDecimal(request.get_param_value("offset"), 0, kMaxOffset);
        }
        std::optional<std::int64_t> limit = kPageSize;
        if (request.has_param("limit")) {
            limit = ReadDecimal(request.get_param_value("limit"), 1, kMaxApiLimit);
        }
        if (!offset || !limit) {
            fail(!offset ? "offset must be a whole number from 0" : "limit must be 1 to 100");
            return;
        }
        const auto rows = store_.Best(static_cast<int>(*level), *offset, static_cast<int>(*limit));
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderResultsJson(static_cast<int>(*level),
                                               store_.Count(static_cast<int>(*level)), *offset,
                                               static_cast<int>(*limit), rows),
                             kJson);
    }

    void Publish(const httplib::Request& request, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        if (!limiter_.Allow(ClientAddress(request), SteadyNowMs())) {
            response.set_header("Retry-After", "60");
            Problem(response, 429, "Too many results",
                    "Many results came from your address in the last minute, more than one "
                    "player can send.",
                    "Please wait a minute, then press Publish again.");
            return;
        }
        if (!request.has_param("e")) {
            Problem(response, 400, "No result in this link",
                    "This address is where the game sends results, but the link holds none.",
                    kPublishAgain);
            return;
        }
        const auto read =
            ReadPublished(request.get_param_value("e"), settings::kPublishedProductCode);
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
            Refused(response, *refusal);
            return;
        }
        const Placement placement = store_.Record(std::get<Submission>(read), clock_());
        // The level's page, opened at the new row; a reload there publishes nothing.
        response.status = 303;
        response.set_header("Location", PublishedAddress(placement));
    }

    static void Refused(httplib::Response& response, const Refusal& refusal) {
        switch (refusal.kind) {
        case RefusalKind::EmptyTable:
            response.set_content(
                RenderProblemPage("Nothing to publish yet",
                                  "Your score table at this level is still empty, so there was "
                                  "no result to send.",
                                  "Finish a game, save your result under your name, then press "
                                  "Publish in the score table."),
                kHtml);
            return;
        case RefusalKind::Unreadable:
            Problem(response, 400, "Result not recorded",
                    "The result in this link was changed or cut short on its way here, so it "
                    "cannot be read.",
                    kPublishAgain);
            return;
        case RefusalKind::OtherGame:
            Problem(response, 400, "Result not recorded",
                    "This link holds a result of another game, or of another build of HexHive "
                    "that publishes elsewhere.",
                    "Publish from the score table of your HexHive game.");
            return;
        case RefusalKind::BadField:
            break;
        }
        Problem(response, 400, "Result not recorded",
                "The result in this link is not one the game can make: " + refusal.reason,
                kPublishAgain);
    }

    [[nodiscard]] std::string ClientAddress(const httplib::Request& request) const {
        if (options_.trustedProxy.empty() || request.remote_addr != options_.trustedProxy ||
            !request.has_header("X-Forwarded-For")) {
            return request.remote_addr;
        }
        const std::string forwarded = request.get_header_value("X-Forwarded-For");
        const std::size_t comma = forwarded.rfind(',');
        std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
        const auto first = last.find_first_not_of(' ');
        return first == std::string::npos ? request.remote_addr : last.substr(first);
    }

    Store& store_;
    ServerOptions options_;
    WallClock clock_;
    RateLimiter limiter_;
    httplib::Server http_;
    int listening_ = -1;
    int port_ = -1;
};

ResultsServer::ResultsServer(Store& store, ServerOptions options, WallClock clock)
    : routes_(std::make_unique<Routes>(store, std::move(options), std::move(clock))) {}

ResultsServer::~ResultsServer() = default;

bool ResultsServer::Bind() {
    return routes_->Bind();
}

int ResultsServer::Port() const {
    return routes_->Port();
}

void ResultsServer::Run() {
    routes_->Run();
}

void ResultsServer::Stop() {
    routes_->Stop();
}

} // namespace hexhive::results
