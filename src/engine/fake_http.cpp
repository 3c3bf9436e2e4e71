/*
 * Settles each answer in Send and holds it until Poll delivers it or Cancel erases it. A rule
 * added after Send therefore does not change a call already made.
 */
#include "engine/fake_http.h"

#include "engine/log.h"

namespace ambrel {
namespace {

// An empty prefix matches every URL; a URL shorter than the prefix does not match.
bool Matches(const std::string& method, const std::string& urlPrefix, const HttpRequest& request) {
  return method == request.method && request.url.compare(0, urlPrefix.size(), urlPrefix) == 0;
}

}  // namespace

void FakeHttp::AnswerOnce(std::string method, std::string urlPrefix, Answer answer) {
  rules.push_back({std::move(method), std::move(urlPrefix), std::move(answer), true});
}

void FakeHttp::AnswerAlways(std::string method, std::string urlPrefix, Answer answer) {
  // Pick takes the first match, so an older lasting rule with the same key would hide the new one.
  std::erase_if(rules, [&](const Rule& r) { return !r.once && r.method == method && r.urlPrefix == urlPrefix; });
  rules.push_back({std::move(method), std::move(urlPrefix), std::move(answer), false});
}

FakeHttp::Answer FakeHttp::Pick(const HttpRequest& request) {
  for (bool once : {true, false}) {
    for (auto it = rules.begin(); it != rules.end(); ++it) {
      if (it->once != once || !Matches(it->method, it->urlPrefix, request)) continue;
      // Copied first, because erasing the rule invalidates the iterator.
      Answer answer = it->answer;
      if (once) rules.erase(it);
      return answer;
    }
  }
  if (fallback) {
    HttpResponse r = fallback(request);
    return {r.status, std::move(r.body), std::move(r.error), 0};
  }
  Log::Warning("FakeHttp: no answer scripted for {} {}", request.method, request.url);
  return Failure("no answer scripted");
}

HttpCallId FakeHttp::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
  HttpCallId id = nextId++;
  Answer answer = Pick(request);
  HttpResponse response;
  response.error = std::move(answer.error);
  // With a transport error, the scripted status and body are ignored.
  if (response.error.empty()) {
    response.status = answer.status;
    response.body = std::move(answer.body);
  }
  calls[id] = {std::move(response), answer.delayPolls, std::move(done)};
  sent.push_back(std::move(request));
  return id;
}

void FakeHttp::Cancel(HttpCallId id) { calls.erase(id); }

void FakeHttp::Poll() {
  // Decide who is due before any callback runs, so that a call made from a callback waits for a later Poll.
  std::vector<HttpCallId> due;
  for (auto& [id, call] : calls)
    if (call.pollsLeft-- <= 0) due.push_back(id);
  for (HttpCallId id : due) {
    auto it = calls.find(id);
    // An earlier callback in this loop may have cancelled this call.
    if (it == calls.end()) continue;
    Call call = std::move(it->second);
    // Removed before the callback runs, so InFlight no longer counts it and the callback may
    // freely Send or Cancel.
    calls.erase(it);
    if (call.done) call.done(std::move(call.response));
  }
}

}  // namespace ambrel
