/*
 * Wires an httplib server to one GameServer. A request meets CheckBody first, which either answers
 * it with an error status and an empty JSON object or lets it go on to the routes. PUT and POST
 * share one handler, which passes method, path and body to the GameServer and copies its reply
 * back.
 */
#include "server_http.h"

#include <string>

namespace ambrel {
namespace {

using Routing = httplib::Server::HandlerResponse;

void Refuse(httplib::Response& response, int status) {
  response.status = status;
  response.set_header("Connection", "close");
  response.set_content("{}", "application/json");
}

// Looked at before any of the body is read: a length past the limit, or none given, ends the exchange.
Routing CheckBody(const httplib::Request& request, httplib::Response& response) {
  if (request.method != "PUT" && request.method != "POST") return Routing::Unhandled;
  // A chunked body states no total ahead, so Transfer-Encoding gets 411 even beside a
  // Content-Length.
  if (!request.has_header("Content-Length") || request.has_header("Transfer-Encoding")) {
    Refuse(response, 411);
    return Routing::Handled;
  }
  const std::string length = request.get_header_value("Content-Length");
  std::size_t digits = 0;
  unsigned long long value = 0;
  try {
    value = std::stoull(length, &digits);
  } catch (const std::exception&) {
    digits = 0;
  }
  // The whole text must be the number: `12ab` parses as 12 but uses 2 of 4 characters, so it gets
  // 400, as does a number too big for the type.
  if (digits == 0 || digits != length.size()) {
    Refuse(response, 400);
    return Routing::Handled;
  }
  if (value > kMaxHttpBodyBytes) {
    Refuse(response, 413);
    return Routing::Handled;
  }
  return Routing::Unhandled;
}

}  // namespace

ServerHttp::ServerHttp(GameServer& server, httplib::Server& http) : server(server) {
  http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };  // NOLINT: the server owns it
  http.set_read_timeout(kReadTimeoutSeconds);
  http.set_write_timeout(kReadTimeoutSeconds);
  http.set_keep_alive_timeout(kIdleSeconds);
  http.set_keep_alive_max_count(kRequestsPerConnection);
  http.set_payload_max_length(kMaxHttpBodyBytes);
  http.set_pre_routing_handler(CheckBody);
  auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    // Handlers run on the pool's threads, so the lock is held from before Serve until the reply is
    // copied.
    std::lock_guard lock(one);
    ServerReply reply = this->server.Serve(request.method, request.path, request.body);
    response.status = reply.status;
    response.set_content(reply.body, "application/json");
  };
  http.Put(R"(/.*)", serve);
  http.Post(R"(/.*)", serve);
}

}  // namespace ambrel
