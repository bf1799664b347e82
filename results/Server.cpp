#include "results/Server.h"

#include "crypto/PublishedSettings.h"
#include "results/Json.h"
#include "results/Pages.h"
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
constexpr std::int64_t kMaxOffset = 1'000'000'000;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";
constexpr const char* kSecurityPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'";

std::int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Problem(httplib::Response& response, int status, std::string_view title,
             std::string_view message) {
    response.status = status;
    response.set_content(RenderProblemPage(title, message), kHtml);
}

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
                            "The address is longer than 4 KiB; no result is that long.");
                    return httplib::Server::HandlerResponse::Handled;
                }
                return httplib::Server::HandlerResponse::Unhandled;
            });
        http_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.body.empty()) {
                Problem(response, response.status,
                        response.status == 404 ? "No such page" : "Bad request",
                        response.status == 404 ? "There is no page at this address."
                                               : "The server could not read this request.");
            }
        });
        http_.set_exception_handler(
            [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const StoreError& e) {
                    std::fprintf(stderr, "store: %s\n", e.what());
                    Problem(response, 503, "Results resting",
                            "The results cannot be reached just now. Please try again in a "
                            "little while.");
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "error: %s\n", e.what());
                    Problem(response, 500, "Something went wrong",
                            "The server could not answer this request.");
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
            Problem(response, 404, "No such level", "The levels are 1, 2 and 3.");
            return;
        }
        std::int64_t page = 1;
        if (request.has_param("page")) {
            const auto asked = ReadDecimal(request.get_param_value("page"), 1, 10'000'000);
            if (!asked) {
                Problem(response, 400, "No such page",
                        "The page must be a whole number from 1 upwards.");
                return;
            }
            page = *asked;
        }
        ShowLevel(response, static_cast<int>(*level), page, std::nullopt);
    }

    void ShowLevel(httplib::Response& response, int level, std::int64_t page,
                   std::optional<Placement> published) {
        results::LevelPage view;
        view.level = level;
        view.page = static_cast<int>(page);
        view.rows = store_.Best(level, (page - 1) * kPageSize, kPageSize + 1);
        view.hasNext = view.rows.size() > static_cast<std::size_t>(kPageSize);
        if (view.hasNext) {
            view.rows.pop_back();
        }
        view.published = std::move(published);
        response.set_header("Cache-Control", "no-store");
        response.set_content(RenderLevelPage(view), kHtml);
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
                    "Too many results came from your address in the last minute. Please try "
                    "again in a minute.");
            return;
        }
        if (!request.has_param("e")) {
            Problem(response, 400, "Nothing to read",
                    "The address holds no result: it needs ?e= followed by the game's digits.");
            return;
        }
        const auto read =
            ReadPublished(request.get_param_value("e"), settings::kPublishedProductCode);
        if (const auto* refusal = std::get_if<Refusal>(&read)) {
            Problem(response, 400, "Result not recorded", refusal->reason);
            return;
        }
        const Placement placement = store_.Record(std::get<Submission>(read), clock_());
        const std::int64_t page = (placement.rank - 1) / kPageSize + 1;
        ShowLevel(response, placement.result.level, page, placement);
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
