// An Http for tests and for servers that live inside the process: answers come from scripted rules or
// from a handler, never at once, but in the first Poll after the call (or later, when delayed). It can
// fail a call the way the network would.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/http.h"

namespace ambrel {

class FakeHttp final : public Http {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string error;   // a transport error ("timeout", "refused", ...) in place of an answer
    int delayPolls = 0;  // further Polls to pass before the answer arrives
  };
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  // Answers the calls whose method matches and whose URL begins with urlPrefix. Rules given once are used
  // up first, in order; a lasting rule answers every such call until it is replaced.
  void AnswerOnce(std::string method, std::string urlPrefix, Answer answer);
  void AnswerAlways(std::string method, std::string urlPrefix, Answer answer);
  static Answer Failure(std::string error, int delayPolls = 0) { return {0, {}, std::move(error), delayPolls}; }
  // Answers what no rule matches (an in-process server, say). Without one, such a call ends in the error
  // "no answer scripted" and a warning.
  void SetHandler(Handler handler) { fallback = std::move(handler); }

  HttpCallId Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  void Cancel(HttpCallId id) override;
  void Poll() override;
  int InFlight() const override { return static_cast<int>(calls.size()); }

  // Every request sent, oldest first, cancelled ones included.
  const std::vector<HttpRequest>& Sent() const { return sent; }
  void ClearSent() { sent.clear(); }

 private:
  struct Rule {
    std::string method, urlPrefix;
    Answer answer;
    bool once;
  };
  struct Call {
    HttpResponse response;
    int pollsLeft;
    std::function<void(HttpResponse)> done;
  };

  Answer Pick(const HttpRequest& request);

  std::deque<Rule> rules;
  Handler fallback;
  std::map<HttpCallId, Call> calls;
  std::vector<HttpRequest> sent;
  HttpCallId nextId = 1;
};

}  // namespace ambrel
