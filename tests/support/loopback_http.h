// A test's HTTP server on the loopback address, serving from a thread of its own until it is stopped or
// goes. Routes go on `routes` before Start.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace ambrel {

class LoopbackHttp {
 public:
  httplib::Server routes;

  LoopbackHttp() = default;
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;
  ~LoopbackHttp() { Stop(); }

  // On that port, or on any free one for 0; false when the port cannot be had. Returns once it serves.
  bool Start(int on = 0) {
    port = on ? (routes.bind_to_port("127.0.0.1", on) ? on : -1) : routes.bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
    thread = std::thread([this] { routes.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the loop would never end.
    while (!routes.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void Stop() {
    if (!thread.joinable()) return;
    routes.stop();
    thread.join();
  }
  int Port() const { return port; }
  // http://127.0.0.1:PORT, then the path.
  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port) + path; }

 private:
  std::thread thread;
  int port = 0;
};

}  // namespace ambrel
