// The wiring is Boost.Beast on Boost.Asio: every connection is a chain of
// asynchronous steps on one event loop, so an idle or slow connection costs a socket
// and a few kilobytes, not a thread.
#include "results/Server.h"

#include "results/Utf8.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace hexhive::results {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
// Sockets and timers bound to their own loop's executor type: nothing type-erased
// to copy on every step.
using Socket = net::basic_stream_socket<tcp, net::io_context::executor_type>;
using Timer = net::basic_waitable_timer<std::chrono::steady_clock,
                                        net::wait_traits<std::chrono::steady_clock>,
                                        net::io_context::executor_type>;

namespace {

// Room for the longest address a request may carry and its usual headers.
constexpr std::uint32_t kHeaderLimit = kMaxTarget + 8192;
// Only GET and HEAD are served; a body is read only to refuse it politely.
constexpr std::uint64_t kBodyLimit = 8192;
constexpr int kListenBacklog = 4096;

void LogRequest(const Request& request, const std::string& client, int status, std::size_t bytes) {
    // The path only, and not all of a long one: the query of a publish carries
    // the player's result, and a line should stay a line of valid UTF-8.
    constexpr std::size_t kLongestPath = 200;
    const std::string line = SeverityPrefix(Severity::Info) + LineTime() + ForLog(client, 64) +
                             " " + ForLog(request.method, 16) + " " +
                             ForLog(request.Path(), kLongestPath) + " " + std::to_string(status) +
                             " " + std::to_string(bytes) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// An absolute-form target ("http://host/path?q") as the origin form ("/path?q").
std::string OriginForm(std::string_view target) {
    const std::size_t scheme = target.find("://");
    if (target.starts_with('/') || scheme == std::string_view::npos ||
        target.find_first_of("/?") < scheme) {
        return std::string(target);
    }
    const std::size_t path = target.find_first_of("/?", scheme + 3);
    if (path == std::string_view::npos) {
        return "/";
    }
    return target[path] == '/' ? std::string(target.substr(path))
                               : "/" + std::string(target.substr(path));
}

} // namespace

class ResultsServer::Wiring {
  public:
    Wiring(Store& store, ServerOptions options, WallClock clock)
        : options_(std::move(options)), errors_(60'000, SteadyNowMs, StandardErrorSink()),
          handlers_(store, options_.handlers, errors_, std::move(clock)),
          logRequests_(options_.logRequests), requestTimeoutMs_(options_.requestTimeoutMs),
          drainMs_(options_.drainMs), loops_(MakeLoops(options_.threads)),
          acceptor_(*loops_.front()), retry_(*loops_.front()), drainTimer_(*loops_.front()),
          workers_(static_cast<std::size_t>(options_.workers)) {}

    ~Wiring() {
        Stop();
        workers_.join();
    }

    bool Bind() {
        beast::error_code ec;
        const auto address = net::ip::make_address(options_.host, ec);
        if (ec) {
            return false;
        }
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(options_.port));
        acceptor_.open(endpoint.protocol(), ec);
        if (!ec) {
            acceptor_.set_option(net::socket_base::reuse_address(true), ec);
        }
        if (!ec) {
            acceptor_.bind(endpoint, ec);
        }
        if (!ec) {
            acceptor_.listen(kListenBacklog, ec);
        }
        if (ec) {
            return false;
        }
        port_ = acceptor_.local_endpoint().port();
        return true;
    }
    [[nodiscard]] int Port() const { return port_; }

    void Run() {
        Accept();
        // A loop without connections yet must wait for them, not return.
        std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
        for (auto& loop : loops_) {
            busy.push_back(net::make_work_guard(*loop));
        }
        std::vector<std::thread> more;
        for (std::size_t i = 1; i < loops_.size(); ++i) {
            more.emplace_back([this, i] { loops_[i]->run(); });
        }
        loops_.front()->run();
        for (auto& thread : more) {
            thread.join();
        }
    }
    void Stop() {
        net::post(acceptor_.get_executor(), [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
        });
        for (auto& loop : loops_) {
            loop->stop();
        }
    }

    void Drain() {
        net::post(acceptor_.get_executor(), [this] {
            if (draining_.exchange(true)) {
                return;
            }
            beast::error_code ignored;
            acceptor_.close(ignored);
            drainUntil_ =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(drainMs_.load());
            WaitForQuiet();
        });
    }
    void Reload(const ServerOptions& options) {
        logRequests_ = options.logRequests;
        requestTimeoutMs_ = options.requestTimeoutMs;
        drainMs_ = options.drainMs;
        {
            const std::lock_guard lock(countLock_);
            options_.maxConnections = options.maxConnections;
            options_.maxPerAddress = options.maxPerAddress;
            options_.handlers.trustedProxy = options.handlers.trustedProxy;
        }
        handlers_.Reload(options.handlers);
    }
    [[nodiscard]] bool Draining() const { return draining_.load(); }
    [[nodiscard]] bool LogRequests() const { return logRequests_.load(); }
    [[nodiscard]] int RequestTimeoutMs() const { return requestTimeoutMs_.load(); }
    Metrics& metrics() { return handlers_.metrics(); }

    // Counts a connection in, or refuses it over a cap; the ticket counts it out.
    class Ticket {
      public:
        Ticket(Wiring& wiring, std::string peer) : wiring_(wiring), peer_(std::move(peer)) {}
        ~Ticket() { wiring_.Leave(peer_); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        [[nodiscard]] const std::string& Peer() const { return peer_; }

      private:
        Wiring& wiring_;
        std::string peer_;
    };

    class Session;

    Handlers& handlers() { return handlers_; }
    const ServerOptions& options() const { return options_; }

    // Runs the work on a worker, or says no when too many wait or are at work.
    template <class Work> bool Submit(Work work) {
        if (queued_.fetch_add(1) >= options_.maxQueued) {
            --queued_;
            return false;
        }
        net::post(workers_, [this, work = std::move(work)]() mutable {
            work();
            --queued_;
        });
        return true;
    }

  private:
    static std::vector<std::unique_ptr<net::io_context>> MakeLoops(int threads) {
        std::vector<std::unique_ptr<net::io_context>> loops;
        for (int i = 0; i < std::max(threads, 1); ++i) {
            loops.push_back(std::make_unique<net::io_context>(1));
        }
        return loops;
    }
    void Accept();
    // Stops once no request is under way or the drain's time is up.
    void WaitForQuiet() {
        if (metrics().InFlight() <= 0 || std::chrono::steady_clock::now() >= drainUntil_) {
            Stop();
            return;
        }
        drainTimer_.expires_after(std::chrono::milliseconds(20));
        drainTimer_.async_wait([this](beast::error_code ec) {
            if (!ec) {
                WaitForQuiet();
            }
        });
    }
    std::optional<std::string> Enter(const Socket& socket) {
        beast::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        if (ec) {
            return std::nullopt;
        }
        std::string peer = remote.address().to_string();
        const std::lock_guard lock(countLock_);
        if (open_ >= options_.maxConnections) {
            metrics().ConnectionRefused();
            return std::nullopt;
        }
        int& mine = perAddress_[peer];
        if (mine >= options_.maxPerAddress && peer != options_.handlers.trustedProxy) {
            if (mine == 0) {
                perAddress_.erase(peer);
            }
            metrics().ConnectionRefused();
            return std::nullopt;
        }
        ++mine;
        ++open_;
        metrics().ConnectionOpened();
        return peer;
    }
    void Leave(const std::string& peer) {
        metrics().ConnectionClosed();
        const std::lock_guard lock(countLock_);
        --open_;
        if (--perAddress_[peer] <= 0) {
            perAddress_.erase(peer);
        }
    }

    // Declared before the event loop, whose sessions count themselves out here
    // when it is destroyed.
    ServerOptions options_;
    ErrorLog errors_;
    Handlers handlers_;
    std::atomic<int> queued_{0};
    std::atomic<bool> logRequests_;
    std::atomic<int> requestTimeoutMs_;
    std::atomic<int> drainMs_;
    std::atomic<bool> draining_{false};
    std::chrono::steady_clock::time_point drainUntil_;
    std::mutex countLock_;
    int open_ = 0;
    std::unordered_map<std::string, int> perAddress_;
    int port_ = -1;
    // One event loop per thread, each with its own connections: no locks between
    // them and no thread woken for another's socket.
    std::vector<std::unique_ptr<net::io_context>> loops_;
    std::size_t nextLoop_ = 0;
    tcp::acceptor acceptor_;
    net::steady_timer retry_;
    net::steady_timer drainTimer_;
    net::thread_pool workers_;
};

class ResultsServer::Wiring::Session : public std::enable_shared_from_this<Session> {
  public:
    using Clock = std::chrono::steady_clock;

    Session(Wiring& wiring, Socket socket, std::string peer)
        : wiring_(wiring), ticket_(wiring, std::move(peer)), socket_(std::move(socket)),
          timer_(socket_.get_executor()), buffer_(kHeaderLimit + kBodyLimit) {}

    ~Session() {
        if (counted_) {
            wiring_.metrics().RequestEnded();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Start() {
        net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

  private:
    // The connection closes when `within` has passed before the awaited read or
    // write is done. One timer serves every request: a later deadline costs a
    // clock reading, and the timer, when it fires, waits on to it; only an
    // earlier one sets the timer again.
    void Expect(std::chrono::milliseconds within) {
        deadline_ = Clock::now() + within;
        if (!timing_ || deadline_ < timerAt_) {
            Wait();
        }
    }
    // While a worker has the request, no deadline.
    void ExpectNothing() { deadline_ = Clock::time_point::max(); }
    void Wait() {
        timing_ = true;
        timerAt_ = deadline_;
        timer_.expires_at(deadline_); // a wait still pending ends, cancelled
        timer_.async_wait([self = shared_from_this(), wait = ++waits_](beast::error_code ec) {
            self->OnTimer(ec, wait);
        });
    }
    void OnTimer(beast::error_code ec, unsigned wait) {
        if (wait != waits_) {
            return; // a later wait took its place
        }
        timing_ = false;
        if (ec || closed_ || deadline_ == Clock::time_point::max()) {
            return;
        }
        if (Clock::now() < deadline_) {
            Wait();
            return;
        }
        // The pending read or write ends with an error and closes the rest.
        beast::error_code ignored;
        socket_.close(ignored);
    }

    void Read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        // One deadline for waiting, the headers and the body together: a client
        // that sends a byte now and then gains nothing.
        Expect(std::chrono::milliseconds(wiring_.RequestTimeoutMs()));
        http::async_read_header(
            socket_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    // A client that asked to be told to go on before sending its body is
    // answered at once, without the body (every body is refused or ignored),
    // and the connection closes after the answer.
    void OnHeader(beast::error_code ec) {
        if (!ec && !parser_->is_done()) {
            const auto& message = parser_->get();
            const auto expect = message.find(http::field::expect);
            if (expect == message.end() || !beast::iequals(expect->value(), "100-continue")) {
                http::async_read(socket_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code read, std::size_t) {
                                     self->OnRead(read);
                                 });
                return;
            }
            bodyLeft_ = true;
        }
        OnRead(ec);
    }

    // 400 for what RFC 9112 forbids: a length beside a transfer coding (the
    // two may frame the body differently), and HTTP/1.1 without Host.
    [[nodiscard]] static bool Malformed(const http::request<http::string_body>& message) {
        const bool coded = message.find(http::field::transfer_encoding) != message.end();
        const bool length = message.find(http::field::content_length) != message.end();
        return (coded && length) ||
               (message.version() >= 11 && message.count(http::field::host) != 1);
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            keepAlive_ = false;
            Send(Refusal(TooLong()));
            return;
        }
        if (ec == http::error::body_limit) {
            keepAlive_ = false;
            Send(Refusal(413));
            return;
        }
        if (ec && ec != http::error::end_of_stream &&
            ec.category() == http::make_error_code(http::error::end_of_stream).category()) {
            keepAlive_ = false; // a request that does not read as HTTP
            Send(Refusal(400));
            return;
        }
        if (ec) {
            Close();
            return;
        }
        const auto& message = parser_->get();
        if (Malformed(message)) {
            keepAlive_ = false;
            Send(Refusal(400));
            return;
        }
        request_ = Request{};
        request_.method = std::string(message.method_string());
        request_.target =
            OriginForm(std::string_view(message.target().data(), message.target().size()));
        request_.peer = ticket_.Peer();
        if (const auto it = message.find("X-Forwarded-For"); it != message.end()) {
            request_.forwardedFor = std::string(it->value());
        }
        if (const auto it = message.find(http::field::if_none_match); it != message.end()) {
            request_.ifNoneMatch = std::string(it->value());
        }
        keepAlive_ = message.keep_alive() && !bodyLeft_ && !wiring_.Draining();
        version_ = message.version();
        if (request_.method != "GET" && request_.method != "HEAD") {
            keepAlive_ = false; // a body we did not read may follow
        }
        ExpectNothing();
        route_ = Metrics::RouteOf(request_.Path());
        started_ = Clock::now();
        counted_ = true;
        wiring_.metrics().RequestStarted();
        // Kept pages have their head made for this, the usual case.
        if (keepAlive_ && version_ == 11) {
            if (auto kept = wiring_.handlers().Kept(request_)) {
                SendKept(std::move(*kept));
                return;
            }
        }
        auto quick = wiring_.handlers().Quick(request_);
        if (auto* reply = std::get_if<Reply>(&quick)) {
            Send(std::move(*reply));
            return;
        }
        const bool taken =
            wiring_.Submit([self = shared_from_this(), route = std::get<Route>(std::move(quick))] {
                Reply reply = self->wiring_.handlers().Answer(self->request_, route);
                net::post(self->socket_.get_executor(), [self, reply = std::move(reply)]() mutable {
                    self->Send(std::move(reply));
                });
            });
        if (!taken) {
            Reply busy = Handlers::Busy();
            busy.omitBody = request_.method == "HEAD";
            Send(std::move(busy));
        }
    }

    // 414 when the request line alone is over the bound, 431 for other headers.
    [[nodiscard]] int TooLong() const {
        const auto data = buffer_.cdata();
        const std::string_view seen(static_cast<const char*>(data.data()), data.size());
        const std::size_t end = seen.find("\r\n");
        return end == std::string_view::npos || end > kMaxTarget ? 414 : 431;
    }

    // A refusal before a request could be read; the connection closes after it.
    [[nodiscard]] Reply Refusal(int status) {
        route_ = Metrics::Route::Unread;
        started_ = Clock::now();
        request_ = Request{};
        request_.method = "-";
        request_.target = "-";
        request_.peer = ticket_.Peer();
        return Handlers::Unreadable(status);
    }

    void Send(Reply reply) {
        status_ = reply.status;
        if (wiring_.LogRequests()) {
            LogRequest(request_, wiring_.handlers().ClientAddress(request_), reply.status,
                       reply.body.size());
        }
        kept_.reset();
        keepAlive_ = keepAlive_ && !wiring_.Draining(); // say so to the client
        head_ = WireHead(reply, version_, keepAlive_);
        body_ = reply.omitBody ? std::string() : std::move(reply.body);
        Write(head_, body_);
    }

    // The page's own bytes, shared, not copied.
    void SendKept(KeptAnswer kept) {
        status_ = kept.Status();
        if (wiring_.LogRequests()) {
            LogRequest(request_, wiring_.handlers().ClientAddress(request_), kept.Status(),
                       kept.notModified ? 0 : kept.page->body.size());
        }
        const std::string& head = kept.Head();
        Write(head, kept.omitBody ? std::string_view() : std::string_view(kept.page->body));
        kept_ = std::move(kept.page); // held while it is written
    }

    void Write(std::string_view head, std::string_view body) {
        Expect(std::chrono::milliseconds(wiring_.options().writeTimeoutMs));
        const std::array<net::const_buffer, 2> buffers{net::buffer(head), net::buffer(body)};
        net::async_write(
            socket_, buffers,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
    }

    void OnWrite(beast::error_code ec) {
        const std::chrono::duration<double> took = Clock::now() - started_;
        wiring_.metrics().Answered(route_, status_, took.count());
        if (counted_) {
            counted_ = false;
            wiring_.metrics().RequestEnded();
        }
        if (ec || !keepAlive_ || wiring_.Draining()) {
            Close();
            return;
        }
        Read();
    }

    void Close() {
        closed_ = true;
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        socket_.close(ignored);
        timer_.cancel();
    }

    Wiring& wiring_;
    Ticket ticket_;
    Socket socket_;
    Timer timer_;
    Clock::time_point deadline_ = Clock::time_point::max();
    Clock::time_point timerAt_;
    unsigned waits_ = 0;
    bool timing_ = false;
    bool closed_ = false;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Request request_;
    // What is being written: a reply's head and body, or a kept page.
    std::string head_;
    std::string body_;
    std::shared_ptr<const CachedPage> kept_;
    bool keepAlive_ = true;
    bool bodyLeft_ = false; // a body the client waits to be asked for
    unsigned version_ = 11;
    Metrics::Route route_ = Metrics::Route::Other;
    int status_ = 0;
    Clock::time_point started_;
    bool counted_ = false; // in the requests under way
};

void ResultsServer::Wiring::Accept() {
    net::io_context& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_.async_accept(loop, [this](beast::error_code ec, Socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) {
            return;
        }
        if (!ec) {
            if (auto peer = Enter(socket)) {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(*this, std::move(socket), std::move(*peer))->Start();
            } else {
                beast::error_code ignored;
                socket.close(ignored); // over a cap: no thread, no buffer, no answer
            }
        } else if (ec == net::error::no_descriptors) {
            // Taking the next connection at once would fail the same way, and spin.
            errors_.Report("accept: out of file descriptors; raise the limit or lower "
                           "--max-connections");
            retry_.expires_after(std::chrono::milliseconds(100));
            retry_.async_wait([this](beast::error_code) { Accept(); });
            return;
        }
        Accept();
    });
}

ResultsServer::ResultsServer(Store& store, ServerOptions options, WallClock clock)
    : wiring_(std::make_unique<Wiring>(store, std::move(options), std::move(clock))) {}

ResultsServer::~ResultsServer() = default;

bool ResultsServer::Bind() {
    return wiring_->Bind();
}

int ResultsServer::Port() const {
    return wiring_->Port();
}

void ResultsServer::Run() {
    wiring_->Run();
}

void ResultsServer::Stop() {
    wiring_->Stop();
}

void ResultsServer::Drain() {
    wiring_->Drain();
}

void ResultsServer::Reload(const ServerOptions& options) {
    wiring_->Reload(options);
}

} // namespace hexhive::results
