// The HTTP client against real servers on the loopback address: answers, failures, bodies, threads,
// bounds against stuck servers, shutdown.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/MainThreadQueue.h"
#include "support/ScopedApp.h"
#include "support/TempDir.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::MainThreadQueue;

namespace {

struct Answer {
    std::string tag;
    bool ok = false;
    int code = -1;
    std::string body;
    std::string error;
    std::thread::id thread;
};

// The receiver of answers, kept alive by the client while a request is out.
class Receiver : public eng::Ref {
public:
    void onAnswer(HttpClient*, HttpResponse* r) {
        Answer a;
        a.tag = r->getHttpRequest()->getTag();
        a.ok = r->isSucceed();
        a.code = r->getResponseCode();
        a.body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
        a.error = r->getErrorBuffer();
        a.thread = std::this_thread::get_id();
        answers.push_back(a);
    }
    std::vector<Answer> answers;
};

// A port on which nothing listens.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Lowers this process's descriptor limit to a small headroom over what is open now, so that a
// client which keeps opening sockets soon leaves none for files; restored when it goes.
class DescriptorLimit {
public:
    explicit DescriptorLimit(std::size_t headroom) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, openDescriptors() + headroom);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// A server on 127.0.0.1 that takes every connection and then never answers, or (given an
// interval) drips an answer's body one byte per interval, for ever.
class StuckServer {
public:
    explicit StuckServer(std::chrono::milliseconds drip = {}) : drip_(drip) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener_, 512) != 0) return;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~StuckServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& t : drippers_) t.join();
        for (int fd : connections_) close(fd);
        close(listener_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Connections taken so far; each still holds a descriptor of this process.
    std::size_t accepted() const {
        std::lock_guard lock(mutex_);
        return connections_.size();
    }
    bool waitForAccepted(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return connections_.size() >= n; });
    }

private:
    void acceptAll() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) != 1) continue;
            int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) {  // out of descriptors: the connection waits in the backlog
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::lock_guard lock(mutex_);
            connections_.push_back(fd);
            if (drip_.count() > 0) drippers_.emplace_back([this, fd] { dripTo(fd); });
            changed_.notify_all();
        }
    }

    // The head at once, then the body a byte at a time: only body bytes count towards a speed.
    void dripTo(int fd) {
        static const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
        if (send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) return;
        for (;;) {
            if (send(fd, "7", 1, MSG_NOSIGNAL) != 1) return;
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, drip_, [this] { return stopping_; })) return;
        }
    }

    std::chrono::milliseconds drip_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<int> connections_;
    std::vector<std::thread> drippers_;
};

std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919u) >> 3);
    return s;
}

class HttpTest : public testing::Test {
protected:
    void SetUp() override {
        server.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            arrive(req);
            res.set_content("hello loach " + req.get_param_value("n"), "text/plain");
        });
        server.Get("/agent", [this](const httplib::Request& req, httplib::Response& res) {
            arrive(req);
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pattern(8 << 20), "application/octet-stream");
        });
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            arrive(req);
            {
                std::lock_guard lock(mutex);
                posted.push_back(req.body);
            }
            res.set_content("got it", "text/plain");
        });
        // Answers only once the test lets it (or after a long while, so a failed test ends).
        server.Get("/hang", [this](const httplib::Request& req, httplib::Response& res) {
            arrive(req);
            std::unique_lock lock(mutex);
            ++hanging;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
            res.set_content("late", "text/plain");
        });
        // One request per connection, so idle connections never hold the server's threads.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        receiver = new Receiver();
    }

    void TearDown() override {
        HttpClient::destroyInstance();
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        server.stop();
        serverThread.join();
        MainThreadQueue::instance().runPending();
        EXPECT_EQ(receiver->getReferenceCount(), 1u);  // every request let go of its target
        receiver->release();
    }

    void arrive(const httplib::Request& req) {
        std::lock_guard lock(mutex);
        arrived.push_back(req.target);
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    HttpRequest* request(const std::string& path, const std::string& tag) {
        auto* r = new HttpRequest();
        r->setUrl(url(path));
        r->setTag(tag);
        r->setResponseCallback(receiver, httpresponse_selector(Receiver::onAnswer));
        return r;
    }

    void send(HttpRequest* r) {
        HttpClient::getInstance()->send(r);
        r->release();
    }

    // Runs frames (the queue at each frame start) until n answers have arrived.
    void runFramesUntil(std::size_t n, std::chrono::seconds safety = std::chrono::seconds(30)) {
        auto giveUp = std::chrono::steady_clock::now() + safety;
        while (receiver->answers.size() < n && std::chrono::steady_clock::now() < giveUp) {
            MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(receiver->answers.size(), n);
    }

    // Runs frames for a while, giving the worker time to do what it should not.
    void runFramesFor(std::chrono::milliseconds span) {
        auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::vector<std::string> arrivedSoFar() {
        std::lock_guard lock(mutex);
        return arrived;
    }

    void waitForHanging(int n) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return hanging >= n; }));
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    Receiver* receiver = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> posted;
    std::vector<std::string> arrived;  // request targets, in the order the server took them
    int hanging = 0;
    bool released = false;
};

TEST_F(HttpTest, AnswersCarryTagStatusBodyAndError) {
    HttpClient::getInstance()->setTimeoutForConnect(5);
    HttpClient::getInstance()->setTimeoutForRead(5);
    send(request("/hello?n=1", "GET-Gailvdata"));
    runFramesUntil(1);
    send(request("/missing", "missing"));
    runFramesUntil(2);
    auto* refused = request("", "refused");
    refused->setUrl("http://127.0.0.1:" + std::to_string(closedPort()) + "/hello");
    send(refused);
    runFramesUntil(3);

    const auto& a = receiver->answers;
    EXPECT_EQ(a[0].tag, "GET-Gailvdata");
    EXPECT_TRUE(a[0].ok);
    EXPECT_EQ(a[0].code, 200);
    EXPECT_EQ(a[0].body, "hello loach 1");
    EXPECT_EQ(a[0].error, "");

    EXPECT_EQ(a[1].tag, "missing");
    EXPECT_FALSE(a[1].ok);
    EXPECT_EQ(a[1].code, 404);
    EXPECT_EQ(a[1].error, "HTTP status 404");

    EXPECT_EQ(a[2].tag, "refused");
    EXPECT_FALSE(a[2].ok);
    EXPECT_EQ(a[2].code, 0);
    EXPECT_NE(a[2].error, "");
}

TEST_F(HttpTest, AddressesThatAreNotHttpFailWithAReason) {
    for (const char* address : {"", "not a url", "file:///dev/null", "ftp://127.0.0.1/x"}) {
        auto* r = request("", address);
        r->setUrl(address);
        send(r);
    }
    runFramesUntil(4);
    for (const auto& a : receiver->answers) {
        SCOPED_TRACE(a.tag);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.code, 0);
        EXPECT_EQ(a.body, "");
        EXPECT_NE(a.error, "");
    }
}

TEST_F(HttpTest, SilentServerFailsAfterTheReadTimeOut) {
    HttpClient::getInstance()->setTimeoutForRead(1);
    send(request("/hang", "slow"));
    runFramesUntil(1);
    const Answer& a = receiver->answers[0];
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.code, 0);
    EXPECT_NE(a.error.find("slow"), std::string::npos) << a.error;  // libcurl: "Operation too slow..."
}

TEST_F(HttpTest, LargeBodyArrivesWhole) {
    send(request("/big", "big"));
    runFramesUntil(1);
    EXPECT_TRUE(receiver->answers[0].ok);
    EXPECT_TRUE(receiver->answers[0].body == pattern(8 << 20));
}

TEST_F(HttpTest, AnswerPastTheSizeLimitFailsAndSaysSo) {
    HttpClient::getInstance()->setMaxResponseSize(1 << 20);
    send(request("/big", "big"));
    runFramesUntil(1);
    const Answer& a = receiver->answers[0];
    EXPECT_FALSE(a.ok);
    EXPECT_TRUE(a.body.size() <= (1u << 20)) << a.body.size();
    EXPECT_NE(a.error.find("larger than 1048576 bytes"), std::string::npos) << a.error;
}

// Each request names the program described when it was sent.
TEST_F(HttpTest, TheUserAgentIsTheApplicationDescriptions) {
    const std::vector<eng::AppDescription> apps = {eng::AppDescription(), test::otherApp()};
    for (const eng::AppDescription& app : apps) {
        test::ScopedApp scoped(app);
        send(request("/agent", app.name));
    }
    runFramesUntil(apps.size());
    std::map<std::string, std::string> agents;  // by tag: the answers may come in either order
    for (const Answer& a : receiver->answers) agents[a.tag] = a.body;
    EXPECT_EQ(agents, (std::map<std::string, std::string>{{"app", "app"}, {"kite", "kite/2"}}));
}

TEST_F(HttpTest, PostBodyIsReceivedByteForByte) {
    static const char awkward[] = "text=a&b=c%20d+\0\xff\r\n|1|2|";
    const std::vector<std::string> bodies = {
        std::string(awkward, sizeof awkward - 1),
        "",
        pattern(3 << 20),
    };
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        auto* r = request("/echo", "POST-TJ");
        r->setRequestType(HttpRequest::Type::POST);
        r->setRequestData(bodies[i].data(), bodies[i].size());
        // The test server refuses form bodies over 8 KiB; the large one goes as plain bytes.
        if (bodies[i].size() > 8192) r->setHeaders({"Content-Type: application/octet-stream"});
        send(r);
        runFramesUntil(i + 1);
    }
    for (const auto& a : receiver->answers) EXPECT_EQ(a.body, "got it") << a.code << " " << a.error;
    std::lock_guard lock(mutex);
    ASSERT_EQ(posted.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_TRUE(posted[i] == bodies[i]) << i;
}

TEST_F(HttpTest, ManyAnswersAreHandledOnTheMainThreadInsideAFrame) {
    constexpr int kRequests = 24;
    for (int i = 0; i < kRequests; ++i) {
        const std::string n = std::to_string(i);
        send(request(std::string("/hello?n=").append(n), std::string("t").append(n)));
    }
    EXPECT_EQ(receiver->getReferenceCount(), 1u + kRequests);

    // Nothing is handled between frames, however long the answers have been in.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (MainThreadQueue::instance().pendingCount() < kRequests && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(receiver->answers.empty());

    MainThreadQueue::instance().runPending();
    ASSERT_EQ(receiver->answers.size(), static_cast<std::size_t>(kRequests));
    std::map<std::string, std::string> byTag;
    for (const auto& a : receiver->answers) {
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        byTag[a.tag] = a.body;
    }
    ASSERT_EQ(byTag.size(), static_cast<std::size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i) EXPECT_EQ(byTag["t" + std::to_string(i)], "hello loach " + std::to_string(i));
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
}

TEST_F(HttpTest, RequestWithoutHandlerIsSentAndLetGo) {
    auto* r = new HttpRequest();
    r->setUrl(url("/echo"));
    r->setRequestType(HttpRequest::Type::POST);
    r->setRequestData("text=x", 6);
    r->retain();  // to watch the client let go of it
    send(r);
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (r->getReferenceCount() > 1 && std::chrono::steady_clock::now() < giveUp) {
        MainThreadQueue::instance().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(r->getReferenceCount(), 1u);
    r->release();
    std::lock_guard lock(mutex);
    EXPECT_EQ(posted, std::vector<std::string>{"text=x"});
}

TEST_F(HttpTest, SilentServerHoldsNoMoreThanTheBoundAndFilesCanStillBeWritten) {
    test::TempDir dir;
    StuckServer silent;
    HttpClient* client = HttpClient::getInstance();
    // The game's own time-outs: nothing here times out while the test runs.
    client->setTimeoutForConnect(6000);
    client->setTimeoutForRead(6000);
    const std::size_t bound = static_cast<std::size_t>(client->getMaxTransfers());
    DescriptorLimit limit(64);
    const std::size_t before = openDescriptors();

    // Each background and foreground sends one upload: hundreds of them to a server that never answers.
    constexpr int kRequests = 300;
    for (int i = 0; i < kRequests; ++i) {
        auto* r = new HttpRequest();
        r->setUrl(silent.url());
        r->setTag("POST-TJ");
        r->setRequestType(HttpRequest::Type::POST);
        r->setRequestData("text=x", 6);
        if (i % 2) r->setResponseCallback(receiver, httpresponse_selector(Receiver::onAnswer));
        send(r);
    }
    ASSERT_TRUE(silent.waitForAccepted(bound));
    runFramesFor(std::chrono::milliseconds(300));

    EXPECT_EQ(silent.accepted(), bound);
    // The client's descriptors: the open ones less those the server holds. A few more than the
    // bound are the worker's own (its wake-up pair).
    std::size_t clientDescriptors = openDescriptors() - silent.accepted();
    EXPECT_LE(clientDescriptors, before + bound + 4);

    const std::string record = "jinbi=120|zuanshi=3";
    EXPECT_TRUE(eng::FileUtils::writeFileAtomically(dir.file("UserData.data"), record.data(), record.size()));
    EXPECT_EQ(test::readFile(dir.file("UserData.data")), record);
    // Nothing failed: the rest wait their turn.
    EXPECT_TRUE(receiver->answers.empty());

    HttpClient::destroyInstance();  // while the server still holds its connections
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
}

TEST_F(HttpTest, DrippingServerFailsOnceTheReadTimeOutHasPassedBelowTheSpeedFloor) {
    // One byte a second, and four: each meets the old floor of a byte a second.
    StuckServer slowDrip(std::chrono::milliseconds(1000));
    StuckServer fastDrip(std::chrono::milliseconds(250));
    HttpClient::getInstance()->setTimeoutForConnect(5);
    HttpClient::getInstance()->setTimeoutForRead(1);  // the game's is 6000; a short one keeps the test short
    for (auto* server : {&slowDrip, &fastDrip}) {
        auto* r = request("", "drip");
        r->setUrl(server->url());
        send(r);
    }
    runFramesUntil(2, std::chrono::seconds(20));
    for (const auto& a : receiver->answers) {
        EXPECT_FALSE(a.ok);  // its status line said 200, but the body never came
        EXPECT_NE(a.error.find("slow"), std::string::npos) << a.error;  // libcurl: "Operation too slow..."
    }
}

TEST_F(HttpTest, RequestsPastTheBoundWaitAndGoInTheOrderSent) {
    HttpClient* client = HttpClient::getInstance();
    client->setMaxTransfers(1);
    send(request("/hang", "hang"));
    waitForHanging(1);
    send(request("/hello?n=0", "h0"));
    auto* upload = new HttpRequest();  // fire-and-forget, between answered ones
    upload->setUrl(url("/echo"));
    upload->setRequestType(HttpRequest::Type::POST);
    upload->setRequestData("text=x", 6);
    send(upload);
    send(request("/hello?n=1", "h1"));
    send(request("/hello?n=2", "h2"));
    runFramesFor(std::chrono::milliseconds(200));
    EXPECT_EQ(arrivedSoFar(), std::vector<std::string>{"/hang"});
    EXPECT_TRUE(receiver->answers.empty());

    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    runFramesUntil(4);
    EXPECT_EQ(arrivedSoFar(), (std::vector<std::string>{"/hang", "/hello?n=0", "/echo", "/hello?n=1", "/hello?n=2"}));
    std::vector<std::string> tags;
    for (const auto& a : receiver->answers) tags.push_back(a.tag);
    EXPECT_EQ(tags, (std::vector<std::string>{"hang", "h0", "h1", "h2"}));
    EXPECT_EQ(receiver->answers[3].body, "hello loach 2");
    std::lock_guard lock(mutex);
    EXPECT_EQ(posted, std::vector<std::string>{"text=x"});
}

TEST_F(HttpTest, ShutdownDoesNotWaitForASlowServer) {
    HttpClient::getInstance()->setTimeoutForConnect(6000);
    HttpClient::getInstance()->setTimeoutForRead(6000);
    send(request("/hang", "a"));
    send(request("/hang", "b"));
    waitForHanging(2);
    EXPECT_EQ(receiver->getReferenceCount(), 3u);

    // The server still holds both requests: returning at all shows nothing waited for it.
    HttpClient::destroyInstance();
    EXPECT_EQ(receiver->getReferenceCount(), 1u);
    MainThreadQueue::instance().runPending();
    EXPECT_TRUE(receiver->answers.empty());
}

// The child process is forked before any thread starts, then told where the server is.
class HttpExitTest : public HttpTest {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(toChild), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) runChild();
        HttpTest::SetUp();
    }

    [[noreturn]] void runChild() {
        int serverPort = 0;
        char go = 0;
        if (read(toChild[0], &serverPort, sizeof serverPort) != sizeof serverPort) std::_Exit(3);
        port = serverPort;
        HttpClient::getInstance()->setTimeoutForRead(6000);
        auto* r = new HttpRequest();
        r->setUrl(url("/hang"));
        HttpClient::getInstance()->send(r);
        r->release();
        // Exits (through the ordinary exit path) once the server holds the request.
        std::exit(read(toChild[0], &go, 1) == 1 ? 0 : 4);
    }

    int toChild[2] = {-1, -1};
    pid_t child = -1;
};

TEST_F(HttpExitTest, ProcessExitDoesNotWaitForASlowServer) {
    ASSERT_EQ(write(toChild[1], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    waitForHanging(1);
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = -1;
    pid_t ended = 0;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // well before the server gives up
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the process did not end while the server held its request";
    }
    close(toChild[0]);
    close(toChild[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
