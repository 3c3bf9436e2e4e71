// The stand-in game server spoken over HTTP: every PUT and POST goes to one GameServer, one at a time.
// Whoever connects is a stranger, so no client can hold the others up: bodies past the game's limit are
// refused before they are read, a silent or slow connection is dropped after a few seconds, and there are
// enough workers that a crowd of idle connections leaves room for the game's requests.
#pragma once

#include <httplib.h>

#include <mutex>

#include "platform/stand_in/game_server.h"

namespace ambrel {

class ServerHttp {
 public:
  static constexpr int kWorkers = 128;
  static constexpr time_t kReadTimeoutSeconds = 6;
  static constexpr time_t kIdleSeconds = 2;  // how long a connection may wait silent for its next request
  // One request a connection: the connection closes with its answer, a refusal's included, so nothing a
  // stranger sends after a refused head is ever read.
  static constexpr std::size_t kRequestsPerConnection = 1;

  // Sets `http` up to serve `server`; both must outlive this, and `http` is bound and listened on by
  // its owner.
  ServerHttp(GameServer& server, httplib::Server& http);
  ServerHttp(const ServerHttp&) = delete;
  ServerHttp& operator=(const ServerHttp&) = delete;

 private:
  GameServer& server;
  std::mutex one;
};

}  // namespace ambrel
