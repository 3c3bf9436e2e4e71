// Our game server over HTTP on the loopback address, as its own program serves it, for journeys that
// talk to a real server, or to an address where nobody answers; and a proxy before it that loses answers.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/stand_in/game_server.h"
#include "support/loopback_http.h"

namespace ambrel {

class LoopbackServer {
 public:
  explicit LoopbackServer(std::string folder) : server(std::move(folder)) {
    auto serve = [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(one);
      ServerReply reply = server.Serve(request.method, request.path, request.body);
      response.status = reply.status;
      response.set_content(reply.body, "application/json");
    };
    http.routes.Put(R"(/.*)", serve);
    http.routes.Post(R"(/.*)", serve);
  }
  ~LoopbackServer() { Stop(); }
  // On that port, or on any free one for 0.
  bool Start(int on = 0) { return http.Start(on); }
  void Stop() { http.Stop(); }
  std::string Url() const { return http.Url(); }
  int Port() const { return http.Port(); }
  // The requests answered so far, by name, oldest first.
  std::vector<std::string> Received() {
    std::lock_guard lock(one);
    return server.Received();
  }

 private:
  GameServer server;
  LoopbackHttp http;
  std::mutex one;
};

// Passes every request on to a server and its answer back, but loses the answers that `lose` picks once
// the server has handled the request: the caller hears a broken answer, the server keeps what it stored.
// `delay` holds an answer back for a while first.
class LosingProxy {
 public:
  std::atomic<bool> loseNext{false};
  // For each request by path: whether its answer is lost, and how long it is held back. Set before
  // requests come.
  std::function<bool(const std::string& path)> lose;
  std::function<std::chrono::milliseconds(const std::string& path)> delay;

  explicit LosingProxy(std::string serverUrl) : server(std::move(serverUrl)) {
    auto pass = [this](const httplib::Request& request, httplib::Response& response) {
      httplib::Client to(server);
      auto answer = request.method == "POST" ? to.Post(request.path, request.body, "application/json")
                                             : to.Put(request.path, request.body, "application/json");
      bool lost = loseNext.exchange(false);
      std::chrono::milliseconds wait{0};
      {
        std::lock_guard guard(one);
        if (lose && lose(request.path)) lost = true;
        if (delay) wait = delay(request.path);
      }
      std::this_thread::sleep_for(wait);
      if (lost) {
        // A head that promises a body that never comes.
        response.set_content_provider(
            64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
        return;
      }
      response.status = answer ? answer->status : 502;
      response.set_content(answer ? answer->body : "", "application/json");
    };
    http.routes.Put(R"(/.*)", pass);
    http.routes.Post(R"(/.*)", pass);
  }
  bool Start() { return http.Start(); }
  std::string Url() const { return http.Url(); }

 private:
  std::string server;
  std::mutex one;
  LoopbackHttp http;
};

}  // namespace ambrel
