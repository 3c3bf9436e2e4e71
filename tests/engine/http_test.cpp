/*
 * Runs the curl client against a real server on the loopback address, and the scripted client
 * without a network. The curl tests of answers, failures and limits share a helper that sends,
 * polls every few milliseconds, counts the answers and times each poll. That shows whether a call
 * answers exactly once, outside Send and without holding up a frame. The tests of cancelling,
 * nested calls and waiting drive the client directly, since there the moment of each Poll matters.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/curl_http.h"
#include "engine/fake_http.h"
#include "support/loopback_http.h"

namespace ambrel {
namespace {

using Clock = std::chrono::steady_clock;

// A server on the loopback address with the few behaviours the client must cope with.
class LoopbackServer {
 public:
  LoopbackServer() {
    http.routes.Get("/hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    // The answer joins the header and the body, so one comparison shows that both arrived, and 201
    // shows that the status is passed on and not replaced by 200.
    http.routes.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("X-Token") + ":" + req.body, "text/plain");
    });
    http.routes.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("post:" + req.body, "text/plain");
    });
    http.routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    http.routes.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // A redirect that leaves HTTP for the local file system; the client must refuse to follow it,
    // where it follows the one to /hello.
    http.routes.Get("/to_file",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    http.routes.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 0.2 seconds that the time-out case allows.
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      res.set_content("late", "text/plain");
    });
    http.routes.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Announces 1000 bytes and delivers 7, so the client has to tell a broken body from a
      // complete one.
      res.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("partial", 7);
        return false;  // drops the connection with most of the promised body unsent
      });
    });
    // Hostile answers: one that announces more than any message, one that streams on without end, and
    // one that keeps the connection alive with a byte now and then.
    http.routes.Get("/announces_too_much", [](const httplib::Request&, httplib::Response& res) {
      // One byte over the default limit, the smallest body that must be refused.
      res.set_content(std::string(kMaxHttpBodyBytes + 1, 'x'), "text/plain");
    });
    http.routes.Get("/streams", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        // Each chunk is 64 << 10 = 65536 bytes, at most about 200 a second. The limit is passed by
        // the bytes received, as a chunked answer announces no total length.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return sink.write(std::string(64 << 10, 'x').data(), 64 << 10);
      });
    });
    http.routes.Get("/trickles", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
        // With a byte every 200 ms the connection is never idle for long, so only a limit on the
        // whole exchange can end it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return sink.write("x", 1);
      });
    });
    http.Start();
  }
  std::string Url(const std::string& path) const { return http.Url(path); }

 private:
  LoopbackHttp http;
};

// A port on which nothing listens: bound for a moment, never listened on, then let go.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is still zero, which lets the system choose a free one; getsockname then
  // reads back which it was, and ntohs turns it into host byte order.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

struct Outcome {
  std::optional<HttpResponse> response;
  // Counted and not just flagged, so that a second answer to the same call shows up as 2.
  int calls = 0;
  double longestPollMs = 0;
};

// Polls like the frames would, every few milliseconds, and notes the longest Poll.
Outcome Exchange(Http& http, HttpRequest request, double maxSeconds = 5) {
  Outcome out;
  http.Send(std::move(request), [&](HttpResponse r) {
    out.response = std::move(r);
    ++out.calls;
  });
  // Holds for requests refused on the spot too: their error must wait for a Poll like any other
  // answer, so callers never see their callback run inside Send.
  EXPECT_EQ(out.calls, 0) << "answered inside Send";
  auto end = Clock::now() + std::chrono::duration<double>(maxSeconds);
  while (http.InFlight() > 0 && Clock::now() < end) {
    auto before = Clock::now();
    http.Poll();
    out.longestPollMs =
        std::max(out.longestPollMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 3; ++i) http.Poll();  // a second answer would show here
  return out;
}

HttpRequest Get(std::string url, double timeout = 5) { return {"GET", std::move(url), {}, {}, timeout}; }

TEST(CurlHttp, AnswersEachMethodOnceFromPoll) {
  LoopbackServer server;
  auto http = MakeCurlHttp();

  Outcome get = Exchange(*http, Get(server.Url("/hello")));
  ASSERT_EQ(get.calls, 1);
  EXPECT_TRUE(get.response->Ok());
  EXPECT_EQ(get.response->body, "hi");

  Outcome put = Exchange(*http, {"PUT", server.Url("/echo"), {{"X-Token", "t1"}}, "{\"coins\":5}", 5});
  ASSERT_EQ(put.calls, 1);
  EXPECT_EQ(put.response->status, 201);
  EXPECT_TRUE(put.response->Answered());
  EXPECT_EQ(put.response->body, "t1:{\"coins\":5}");

  Outcome post = Exchange(*http, {"POST", server.Url("/echo"), {}, "queue", 5});
  EXPECT_EQ(post.response->body, "post:queue");

  Outcome moved = Exchange(*http, Get(server.Url("/moved")));
  // The redirect was followed, so the caller sees the status of /hello and not that of the
  // redirect.
  EXPECT_EQ(moved.response->status, 200);
  EXPECT_EQ(moved.response->body, "hi");

  Outcome missing = Exchange(*http, Get(server.Url("/missing")));
  EXPECT_EQ(missing.response->status, 404);
  // A 404 is still an answer from the server: Answered is true and only Ok is false. Failures with
  // no usable answer have both false.
  EXPECT_TRUE(missing.response->Answered());
  EXPECT_FALSE(missing.response->Ok());
}

TEST(CurlHttp, FailuresEndInAnErrorWithoutHoldingUpAFrame) {
  LoopbackServer server;
  auto http = MakeCurlHttp();
  struct Case {
    const char* name;
    HttpRequest request;
    const char* error;
  };
  // The rows mix failures on the network with requests refused before any connection, such as a
  // wrong scheme or method. They must all look the same to the caller apart from the error text.
  const Case cases[] = {
      {"refused", Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"), "refused"},
      {"timeout", Get(server.Url("/slow"), 0.2), "timeout"},
      {"cut-off body", Get(server.Url("/cut")), "cut off"},
      {"other scheme", Get("file:///etc/hostname"), "unsupported scheme"},
      {"scheme-less", Get("127.0.0.1/hello"), "unsupported scheme"},
      {"redirect to another scheme", Get(server.Url("/to_file")), "unsupported scheme"},
      {"other method", {"DELETE", server.Url("/hello"), {}, {}, 5}, "unsupported method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = Exchange(*http, c.request);
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.response->error, c.error);
    // Zero even for the cut-off body, whose status line had arrived: a failed exchange passes on
    // no status.
    EXPECT_EQ(out.response->status, 0);
    EXPECT_FALSE(out.response->Answered());
    // A frame has to go on while a call waits or fails, so no single Poll may take 50 ms, even
    // with the server silent for longer.
    EXPECT_LT(out.longestPollMs, 50);
  }
}

// No answer may grow without bound or last for ever, and the game sends nothing larger than a message.
TEST(CurlHttp, AnExchangePastItsLimitsIsGivenUp) {
  LoopbackServer server;
  auto http = MakeCurlHttp();
  // The limit holds in both directions; this body is one byte too long to be sent.
  HttpRequest tooLong{"PUT", server.Url("/echo"), {}, std::string(kMaxHttpBodyBytes + 1, 'x'), 5};
  // A time-out of 0 does not mean waiting for ever: the default takes its place, and the trickling
  // answer ends in "timeout".
  HttpRequest noTimeout = Get(server.Url("/trickles"), 0);
  HttpRequest bundle = Get(server.Url("/announces_too_much"));
  // The answer is kMaxHttpBodyBytes + 1 long, too much for the default but well within twice that,
  // so the same route now succeeds.
  bundle.maxAnswerBytes = 2 * kMaxHttpBodyBytes;
  struct Case {
    const char* name;
    HttpRequest request;
    const char* error;
  };
  const Case cases[] = {
      {"announced too long", Get(server.Url("/announces_too_much")), "too large"},
      {"streams without end", Get(server.Url("/streams"), 0), "too large"},
      {"a time-out of none", noTimeout, "timeout"},
      {"sent too long", tooLong, "too large"},
      {"a larger limit of its own", bundle, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Waits longer than the default time-out; otherwise the helper would give up before the client
    // does in the row that relies on that default.
    Outcome out = Exchange(*http, c.request, kDefaultHttpTimeoutSeconds + 4);
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.response->error, c.error);
    EXPECT_LE(out.response->body.size(), c.request.maxAnswerBytes);
    EXPECT_LT(out.longestPollMs, 50);
  }
}

TEST(CurlHttp, CancelledCallNeverAnswers) {
  LoopbackServer server;
  auto http = MakeCurlHttp();
  int calls = 0;
  HttpCallId slow = http->Send(Get(server.Url("/slow")), [&](HttpResponse) { ++calls; });
  // This request fails without a network, so its error may be waiting for the next Poll already.
  // Cancel must drop such a prepared answer as well as a call still under way.
  HttpCallId refused = http->Send(Get("ftp://127.0.0.1/"), [&](HttpResponse) { ++calls; });
  http->Cancel(slow);
  http->Cancel(refused);
  EXPECT_EQ(http->InFlight(), 0);
  for (int i = 0; i < 5; ++i) http->Poll();
  EXPECT_EQ(calls, 0);
}

TEST(CurlHttp, CallMadeFromAnAnswerWaitsForALaterPoll) {
  auto http = MakeCurlHttp();
  int second = 0;
  // Both schemes are unsupported, so each call is ready to fail at the next Poll and timing plays
  // no part. The inner Send runs while Poll is handing out answers and must not be answered in
  // that same round.
  http->Send(Get("ftp://x/"), [&](HttpResponse) { http->Send(Get("ftp://y/"), [&](HttpResponse) { ++second; }); });
  http->Poll();
  EXPECT_EQ(second, 0);
  http->Poll();
  EXPECT_EQ(second, 1);
}

TEST(CurlHttp, WaitForAnswersReadiesEveryCallForTheNextPoll) {
  LoopbackServer server;
  auto http = MakeCurlHttp();
  int answered = 0;
  for (int i = 0; i < 3; ++i) http->Send(Get(server.Url("/hello")), [&](HttpResponse r) { answered += r.Ok(); });
  // The wait makes the answers ready and the single Poll after it hands out all three.
  EXPECT_TRUE(http->WaitForAnswers(5));
  http->Poll();
  EXPECT_EQ(answered, 3);
}

// A server that takes the connection and never answers. A frame that waits for the answers in flight
// waits for each only while it may still come: until its time-out, or for the longest wait counted from
// its start when that is shorter, and not again in a later frame.
TEST(CurlHttp, WaitingForAnswersEndsForCallsThatWillNotBeAnswered) {
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Listening without ever accepting is enough: the system completes the connection itself, and
  // the client then waits for an answer that does not come.
  ASSERT_EQ(listen(silent, 8), 0);
  socklen_t len = sizeof addr;
  getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/never";

  auto http = MakeCurlHttp();
  std::string timedOut;
  http->Send(Get(url, 0.5), [&](HttpResponse r) { timedOut = r.error; });
  http->Send(Get(url, 30), [](HttpResponse) {});
  // False because the 30-second call is still open after the two seconds. The other has passed its
  // half second by then, and the next Poll delivers its time-out.
  EXPECT_FALSE(http->WaitForAnswers(2));
  http->Poll();
  EXPECT_EQ(timedOut, "timeout");
  auto begun = Clock::now();
  // Ten fresh waits of two seconds would take twenty; staying below two in total shows that the
  // silent call's wait is already used up.
  for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(http->WaitForAnswers(2));
  EXPECT_LT(Clock::now() - begun, std::chrono::seconds(2)) << "later frames waited again for the silent call";
  EXPECT_EQ(http->InFlight(), 1);
  close(silent);
}

TEST(FakeHttp, AnswersInALaterPollAsScripted) {
  FakeHttp http;
  http.AnswerAlways("GET", "https://game/profile", {200, "{}", "", 0});
  // The once-rule goes before the lasting one for the first matching request, although it was
  // added later. Rules match these addresses without their query.
  http.AnswerOnce("GET", "https://game/profile", FakeHttp::Failure("timeout", 2));
  std::vector<HttpResponse> got;
  auto keep = [&](HttpResponse r) { got.push_back(std::move(r)); };
  http.Send(Get("https://game/profile?id=1"), keep);             // the once-rule: fails after two more Polls
  http.Send(Get("https://game/profile?id=2"), keep);             // the lasting rule
  http.Send({"PUT", "https://game/profile", {}, "x", 5}, keep);  // no rule for PUT
  EXPECT_TRUE(got.empty());

  http.Poll();
  // The first Poll answers the second and third requests, so answers come in the order they fall
  // due and not in the order of sending.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].Ok());
  EXPECT_EQ(got[1].error, "no answer scripted");
  http.Poll();
  EXPECT_EQ(got.size(), 2u);
  http.Poll();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].error, "timeout");
  // Requests are recorded in the order of sending, whether or not a rule matched them.
  EXPECT_EQ(http.Sent().size(), 3u);
  EXPECT_EQ(http.Sent()[2].body, "x");
}

TEST(FakeHttp, HandlerAnswersWhatNoRuleMatchesAndCancelHolds) {
  FakeHttp http;
  // Echoing the address shows which request was served; a call answered despite its Cancel would
  // leave "wrong" in body.
  http.SetHandler([](const HttpRequest& r) { return HttpResponse{200, "served " + r.url, {}}; });
  std::string body;
  http.Send(Get("/a"), [&](HttpResponse r) { body = r.body; });
  HttpCallId dropped = http.Send(Get("/b"), [&](HttpResponse) { body = "wrong"; });
  http.Cancel(dropped);
  http.Poll();
  http.Poll();
  EXPECT_EQ(body, "served /a");
  EXPECT_EQ(http.InFlight(), 0);
}

}  // namespace
}  // namespace ambrel
