// Our game server over HTTP on the loopback address, as its own program serves it, for journeys that
// talk to a real server, or to an address where nobody answers.
#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/stand_in/game_server.h"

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
    http.Put(R"(/.*)", serve);
    http.Post(R"(/.*)", serve);
  }
  ~LoopbackServer() { Stop(); }
  // On that port, or on any free one for 0.
  bool Start(int on = 0) {
    port = on ? (http.bind_to_port("127.0.0.1", on) ? on : -1) : http.bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
    thread = std::thread([this] { http.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void Stop() {
    if (!thread.joinable()) return;
    http.stop();
    thread.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
  int Port() const { return port; }
  // The requests answered so far, by name, oldest first.
  std::vector<std::string> Received() {
    std::lock_guard lock(one);
    return server.Received();
  }

 private:
  GameServer server;
  httplib::Server http;
  std::mutex one;
  std::thread thread;
  int port = 0;
};

}  // namespace ambrel
