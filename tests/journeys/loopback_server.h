// Our game server over HTTP on the loopback address, as its own program serves it, for journeys that
// talk to a real server, or to an address where nobody answers.
#pragma once

#include <mutex>
#include <string>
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

}  // namespace ambrel
