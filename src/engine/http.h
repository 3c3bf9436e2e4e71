// Non-blocking HTTP. A request is sent at once and answered exactly once, on the main thread, in a
// later frame (during the frame's "input and platform answers" step). Only http and https are spoken,
// redirects included, and certificates are verified. No exchange lasts for ever or grows without bound:
// each has a time-out, a silent connection is given up, and bodies past their limit are refused. The game
// gets one Http from its Application: the real client, or the stand-in server inside the process.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ambrel {

// An address with the http or https scheme (in any case): the only kind the game fetches or opens.
inline bool IsWebAddress(std::string_view url) {
  auto colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

// A profile is a few kilobytes: a body beyond this, sent or answered, is no message of the game's.
constexpr std::size_t kMaxHttpBodyBytes = 4 << 20;
// The time-out of a request that sets none, and how long a connection may stay silent.
constexpr double kDefaultHttpTimeoutSeconds = 6;

struct HttpRequest {
  std::string method = "GET";  // GET or PUT (POST is accepted too)
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                                // refused with "too large" beyond kMaxHttpBodyBytes
  double timeoutSeconds = 30;                      // 0: kDefaultHttpTimeoutSeconds
  std::size_t maxAnswerBytes = kMaxHttpBodyBytes;  // a longer answer ends in "too large"
};

struct HttpResponse {
  int status = 0;  // 0 when no answer came
  std::string body;
  std::string error;  // transport error ("timeout", "refused", "too large", ...), empty when answered
  bool Answered() const { return error.empty() && status != 0; }
  bool Ok() const { return error.empty() && status == 200; }
};

using HttpCallId = uint64_t;

class Http {
 public:
  virtual ~Http() = default;
  // Starts the request; `done` runs once, from Poll, in a later frame.
  virtual HttpCallId Send(HttpRequest request, std::function<void(HttpResponse)> done) = 0;
  // Drops the call: its callback never runs.
  virtual void Cancel(HttpCallId id) = 0;
  // Delivers the answers that have arrived. The engine calls it once a frame.
  virtual void Poll() = 0;
  // Calls still waiting for an answer.
  virtual int InFlight() const = 0;
  // Blocks until every call in flight has its answer ready for the next Poll, or the time is up; true when
  // all are ready. Only a run that must repeat exactly against a real server uses it.
  virtual bool WaitForAnswers(double maxSeconds) { return InFlight() == 0; }
};

}  // namespace ambrel
