#include "engine/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>

#include "engine/log.h"

namespace ambrel {
namespace {

constexpr long kMaxRedirects = 10;
constexpr const char* kSchemes = "http,https";

// Curl's global set-up is process-wide and not thread-safe; it is done once and never undone, since
// other clients in the process may still rely on it.
void InitCurlOnce() {
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;  // NOLINT: process-wide library state
  (void)done;
}

bool IsKnownMethod(const std::string& method) { return method == "GET" || method == "PUT" || method == "POST"; }

std::string ErrorName(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT: return "refused";
    case CURLE_OPERATION_TIMEDOUT: return "timeout";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "cut off";
    case CURLE_UNSUPPORTED_PROTOCOL: return "unsupported scheme";
    case CURLE_COULDNT_RESOLVE_HOST: return "unknown host";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR: return "certificate";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
    default: return curl_easy_strerror(code);
  }
}

struct Answer {
  std::string body;
  std::size_t limit = kMaxHttpBodyBytes;
  bool tooLarge = false;
};

// Taking less than was given makes curl stop the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto* answer = static_cast<Answer*>(target);
  std::size_t n = size * count;
  if (answer->body.size() + n > answer->limit) {
    answer->tooLarge = true;
    return 0;
  }
  answer->body.append(data, n);
  return n;
}

class CurlHttp final : public Http {
 public:
  CurlHttp() {
    InitCurlOnce();
    multi = curl_multi_init();
  }

  ~CurlHttp() override {
    for (auto& [id, call] : calls) Release(call);
    curl_multi_cleanup(multi);
  }

  HttpCallId Send(HttpRequest request, std::function<void(HttpResponse)> done) override {
    HttpCallId id = nextId++;
    Call& call = calls[id];
    call.done = std::move(done);
    if (!IsWebAddress(request.url))
      call.early.error = "unsupported scheme";
    else if (!IsKnownMethod(request.method))
      call.early.error = "unsupported method";
    else if (request.body.size() > kMaxHttpBodyBytes)
      call.early.error = "too large";
    if (!call.early.error.empty()) {
      Log::Warning("HTTP {} {}: {}", request.method, request.url, call.early.error);
      return id;
    }
    call.request = std::move(request);
    Start(id, call);
    return id;
  }

  void Cancel(HttpCallId id) override {
    auto it = calls.find(id);
    if (it == calls.end()) return;
    Release(it->second);
    calls.erase(it);
  }

  void Poll() override {
    int running = 0;
    curl_multi_perform(multi, &running);
    CollectEnded();
    // Calls refused before sending are answered here too. The list is taken before any callback runs,
    // so a call made from a callback is answered in a later Poll.
    std::vector<std::pair<HttpCallId, HttpResponse>> finished;
    for (auto& [id, call] : calls) {
      if (!call.easy)
        finished.emplace_back(id, std::move(call.early));
      else if (call.ended)
        finished.emplace_back(id, Finish(call, *call.ended));
    }
    for (auto& [id, response] : finished) Deliver(id, std::move(response));
  }

  int InFlight() const override { return static_cast<int>(calls.size()); }

  // Waits only for answers that will come: a call is waited for until its own time-out, or for
  // maxSeconds from its start when that is longer, counted once and not again in every frame.
  bool WaitForAnswers(double maxSeconds) override {
    for (;;) {
      int running = 0;
      curl_multi_perform(multi, &running);
      CollectEnded();
      auto now = std::chrono::steady_clock::now();
      bool awaited = false, allEnded = true;
      for (auto& [id, call] : calls) {
        if (!call.easy || call.ended) continue;
        allEnded = false;
        double timeout = call.request.timeoutSeconds > 0 ? call.request.timeoutSeconds : kDefaultHttpTimeoutSeconds;
        double limit = std::min(timeout + kTimeoutSlack, maxSeconds);
        awaited |= std::chrono::duration<double>(now - call.started).count() < limit;
      }
      if (allEnded) return true;
      if (!awaited) return false;
      constexpr int kSliceMs = 10;
      curl_multi_poll(multi, nullptr, 0, kSliceMs, nullptr);
    }
  }

 private:
  struct Call {
    HttpRequest request;
    std::function<void(HttpResponse)> done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Answer answer;
    HttpResponse early;  // the answer of a call refused before it was sent
    std::chrono::steady_clock::time_point started;
    std::optional<CURLcode> ended;  // the transfer's result, once it is over
  };

  // How long past its own time-out a call may take to be reported as timed out.
  static constexpr double kTimeoutSlack = 0.5;

  void CollectEnded() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      HttpCallId id = 0;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &id);
      if (auto it = calls.find(id); it != calls.end()) it->second.ended = msg->data.result;
    }
  }

  void Start(HttpCallId id, Call& call) {
    const HttpRequest& r = call.request;
    CURL* easy = curl_easy_init();
    call.easy = easy;
    call.started = std::chrono::steady_clock::now();
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<HttpCallId>(id));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    call.answer.limit = r.maxAnswerBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &call.answer);
    // An announced length past the limit is refused before any of it is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxAnswerBytes));
    double timeout = r.timeoutSeconds > 0 ? r.timeoutSeconds : kDefaultHttpTimeoutSeconds;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    // A connection that stays silent is given up even inside a long time-out.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kDefaultHttpTimeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kDefaultHttpTimeoutSeconds));
    if (r.method == "PUT" || r.method == "POST") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
      if (r.method == "PUT") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
    }
    for (auto& [name, value] : r.headers) call.headers = curl_slist_append(call.headers, (name + ": " + value).c_str());
    // Curl would otherwise add its own and wait a second for the server's go-ahead on a large body.
    call.headers = curl_slist_append(call.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, call.headers);
    curl_multi_add_handle(multi, easy);
  }

  HttpResponse Finish(Call& call, CURLcode result) {
    HttpResponse response;
    if (result != CURLE_OK) {
      response.error = call.answer.tooLarge || result == CURLE_FILESIZE_EXCEEDED ? "too large" : ErrorName(result);
      Log::Warning("HTTP {} {}: {}", call.request.method, call.request.url, response.error);
      return response;
    }
    long status = 0;
    curl_easy_getinfo(call.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(call.answer.body);
    return response;
  }

  void Deliver(HttpCallId id, HttpResponse response) {
    auto it = calls.find(id);
    if (it == calls.end()) return;  // cancelled by an earlier answer's callback
    auto done = std::move(it->second.done);
    Release(it->second);
    calls.erase(it);
    if (done) done(std::move(response));
  }

  void Release(Call& call) {
    if (call.easy) {
      curl_multi_remove_handle(multi, call.easy);
      curl_easy_cleanup(call.easy);
      call.easy = nullptr;
    }
    curl_slist_free_all(call.headers);
    call.headers = nullptr;
  }

  CURLM* multi = nullptr;
  std::map<HttpCallId, Call> calls;
  HttpCallId nextId = 1;
};

}  // namespace

std::unique_ptr<Http> MakeCurlHttp() { return std::make_unique<CurlHttp>(); }

}  // namespace ambrel
