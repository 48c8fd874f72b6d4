// The web client against a local HTTPS server: every failure ends as a result with a status
// name, within its time limit, and memory stays within the body cap.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TlsTestServer.h"
#include "platform/backend/headless/Harness.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Http.h"

namespace {

using Clock = std::chrono::steady_clock;

// The fixture starts a fresh HTTPS server for each test and makes the client trust its
// certificate. The harness is declared first because the server keeps its files in the harness's
// data directory, and members are destroyed in reverse order.
class HttpTest : public ::testing::Test {
 protected:
  Harness h;
  std::unique_ptr<TlsTestServer> srv;

  void SetUp() override {
    srv = std::make_unique<TlsTestServer>(h.dataDir() / "tls");
    // Without this authority file the client would refuse the server's certificate, and requests
    // to it would end as "tls_failed".
    Http::SetCaFile(srv->caFile().string());
    auto& s = srv->server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("hi there", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/big", [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(10u << 20, 'x'), "text/plain"); });
    // With no length announced up front, the client can only notice the cap while receiving. 10
    // MiB takes 160 chunks of 64 KiB; the stopping flag ends the stream early when the server
    // shuts down.
    s.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        if (srv->stopping || offset >= (10u << 20)) {
          sink.done();
          return true;
        }
        std::string chunk(64 << 10, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // One byte each 50 ms, 200 in all, takes about 10 seconds. Data keeps arriving, so a limit on
    // silence alone would not end this transfer; the total time limit has to.
    s.Get("/trickle", [this](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        if (srv->stopping || offset >= 200) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sink.write("z", 1);
      });
    });
    s.Get("/to-http", [this](const httplib::Request&, httplib::Response& r) {
      r.set_redirect("http://127.0.0.1:" + std::to_string(srv->port()) + "/hello");
    });
    // Counts down by redirects: /hop/3 goes to 2, 1 and 0, which is three redirects before
    // "landed".
    s.Get(R"(/hop/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
      int n = std::stoi(q.matches[1]);
      if (n == 0) r.set_content("landed", "text/plain");
      else r.set_redirect(srv->Url("/hop/" + std::to_string(n - 1)));
    });
    // Returns the body and the content type joined by a bar, so one comparison checks both.
    s.Post("/echo", [](const httplib::Request& q, httplib::Response& r) { r.set_content(q.body + "|" + q.get_header_value("Content-Type"), "text/plain"); });
  }
  void TearDown() override {
    // Requests are cancelled while the server still exists, so none is left talking to it when it
    // goes. The authority file is then cleared because the setting is static and would reach later
    // tests.
    Http::CancelAll();
    srv.reset();
    Http::SetCaFile("");
  }

  // Waits for a request outside the frame loop, bounded in wall time.
  static const HttpResult& Wait(const Http::Request& r, double maxSeconds = 10.0) {
    // On running out of time this still returns the result as it stands, so a caller that must
    // tell the two apart checks done() as well. The reference comes from the request, which has to
    // stay alive while it is read.
    auto end = Clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!r.done() && Clock::now() < end) Http::Poll(20);
    return r.result();
  }
};

TEST_F(HttpTest, AnHttpsAnswerArrivesWithItsBodyAndCode) {
  auto r = Http::Get(srv->Url("/hello"));
  const HttpResult& res = Wait(r);
  EXPECT_EQ(res.status, "ok");
  EXPECT_EQ(res.code, 200);
  EXPECT_EQ(res.body, "hi there");
}

TEST_F(HttpTest, PostSendsItsBodyAndContentType) {
  // No content type is passed here, so the expected application/json is what the client sends by
  // itself.
  auto r = Http::Post(srv->Url("/echo"), R"({"a":1})");
  EXPECT_EQ(Wait(r).body, R"({"a":1}|application/json)");
}

TEST_F(HttpTest, FailuresEndAsNamedResults) {
  struct Case {
    const char* what;
    std::string url;
    HttpOptions opt;
    std::string status;
    // The code of the last response received, or 0 when the request ended before any arrived. A
    // refused redirect therefore keeps its 302, and a body cut off midway its 200.
    long code;
  };
  SilentPort silent;
  HttpOptions quick;
  // Short limits keep the cases that would otherwise hang quick: the trickle is cut at 600 ms,
  // after about a dozen of its 200 bytes.
  quick.connectTimeoutMs = 400;
  quick.totalTimeoutMs = 600;
  const std::vector<Case> cases = {
      {"plain http", "http://127.0.0.1:" + std::to_string(srv->port()) + "/hello", {}, "refused_scheme", 0},
      {"other scheme", "file:///etc/passwd", {}, "refused_scheme", 0},
      {"connection refused", "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/", quick, "connect_failed", 0},
      {"never answers", "https://127.0.0.1:" + std::to_string(silent.port()) + "/", quick, "timeout", 0},
      {"slow trickle", srv->Url("/trickle"), quick, "timeout", 200},
      {"10 MB body with a length", srv->Url("/big"), {}, "too_large", 200},
      {"10 MB body in chunks", srv->Url("/big-chunked"), {}, "too_large", 200},
      {"redirect to http", srv->Url("/to-http"), {}, "refused_scheme", 302},
      {"four redirects", srv->Url("/hop/4"), {}, "too_many_redirects", 302},
      {"not found", srv->Url("/missing"), {}, "http_error", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto start = Clock::now();
    auto r = Http::Get(c.url, c.opt);
    const HttpResult& res = Wait(r);
    EXPECT_TRUE(r.done());
    EXPECT_EQ(res.status, c.status) << res.error;
    EXPECT_EQ(res.code, c.code);
    // A failed request hands over no partial body. Capacity is checked too, since a string that
    // was filled and then cleared can still hold its memory.
    EXPECT_TRUE(res.body.empty());
    EXPECT_LE(res.body.capacity(), HttpOptions{}.maxBody);
    // Below the 10 seconds that Wait allows, so a request that ends only just before Wait gives up
    // fails here.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 8.0);
  }
}

TEST_F(HttpTest, ThreeRedirectsAreFollowed) {
  // Three is the most that is followed: /hop/4 in the table above needs one more and ends as
  // "too_many_redirects".
  auto r = Http::Get(srv->Url("/hop/3"));
  EXPECT_EQ(Wait(r).status, "ok");
  EXPECT_EQ(r.result().body, "landed");
}

TEST_F(HttpTest, AServerOutsideTheTrustedCertificatesIsRefused) {
  // A missing authority file has to fail the request, not fall back to accepting the server.
  Http::SetCaFile((h.dataDir() / "no-such-ca.pem").string());
  auto r = Http::Get(srv->Url("/hello"));
  EXPECT_EQ(Wait(r).status, "tls_failed");
  Http::SetCaFile("");  // the system's authorities do not know the test's certificate either
  auto r2 = Http::Get(srv->Url("/hello"));
  EXPECT_EQ(Wait(r2).status, "tls_failed");
}

TEST_F(HttpTest, ManyRequestsQueueBehindTheConcurrencyCap) {
  Http::SetMaxConcurrent(2);
  std::vector<Http::Request> rs;
  for (int i = 0; i < 9; ++i) rs.push_back(Http::Get(srv->Url("/hello")));
  EXPECT_LE(Http::InFlight(), 9u);
  // Waiting on one request polls them all, so later ones may already be done when their turn
  // comes. With nine requests and a cap of two, the last can finish only if ended transfers make
  // room for queued ones.
  for (auto& r : rs) EXPECT_EQ(Wait(r).status, "ok");
  EXPECT_EQ(Http::InFlight(), 0u);
  // The cap is set through a static call, so it is raised again for the tests that follow. The
  // checks above are EXPECTs, which let a failing test still get here.
  Http::SetMaxConcurrent(6);
}

TEST_F(HttpTest, OnDoneRunsOnceWithTheResult) {
  int calls = 0;
  std::string body;
  // The returned handle is dropped at once, so this also shows that a request runs on and calls
  // back without one.
  Http::Get(srv->Url("/hello")).OnDone([&](const HttpResult& r) {
    ++calls;
    body = r.body;
  });
  auto end = Clock::now() + std::chrono::seconds(10);
  while (calls == 0 && Clock::now() < end) Http::Poll(20);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(body, "hi there");
  EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, CancelEndsEveryRequest) {
  SilentPort silent;
  // The port never answers, so the request cannot finish by itself before the cancel.
  auto r = Http::Get("https://127.0.0.1:" + std::to_string(silent.port()) + "/");
  Http::Poll(0);
  Http::CancelAll();
  EXPECT_TRUE(r.done());
  EXPECT_EQ(r.result().status, "cancelled");
}

// A timed sequence awaits a request and resumes on the main thread inside the frame loop.
class Fetcher : public Component {
 public:
  std::string url;
  HttpResult got;
  int resumedFrames = 0;
  bool finished = false;
  void Start() override { StartCoroutine(Run()); }
  Routine Run() {
    // The routine is suspended here until the request ends; finished is set after the result is
    // stored, so whoever sees it true can read got.
    got = co_await Http::Get(url);
    finished = true;
  }
};

TEST_F(HttpTest, ARoutineAwaitsTheAnswerAcrossFrames) {
  auto* f = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  f->url = srv->Url("/hello");
  auto end = Clock::now() + std::chrono::seconds(10);
  int frames = 0;
  while (!f->finished && Clock::now() < end) {
    h.Step();
    ++frames;
    Http::Poll(5);  // a little wall time between the fixed frames
  }
  ASSERT_TRUE(f->finished);
  // More than one frame shows that the wait was spread over the loop and did not block inside a
  // single Step.
  EXPECT_GT(frames, 1);
  EXPECT_EQ(f->got.body, "hi there");
}

TEST_F(HttpTest, ARoutineEndedWithItsObjectLeavesTheRequestHarmless) {
  auto* obj = GameObject::Create("Fetcher");
  auto* f = obj->AddComponent<Fetcher>();
  // The slow answer keeps the routine waiting while its object is destroyed.
  f->url = srv->Url("/trickle");
  h.Step();
  ASSERT_EQ(Scheduler::ActiveCount(), 1u);
  Destroy(obj);
  h.Step();
  EXPECT_EQ(Scheduler::ActiveCount(), 0u);
  EXPECT_EQ(Http::InFlight(), 1u);  // the transfer goes on by itself; nobody waits for it
  Http::CancelAll();
  // Frames after the cancel would expose a request that still tried to resume the destroyed
  // routine.
  h.Step(3);
  EXPECT_EQ(Http::InFlight(), 0u);
}

}  // namespace
