// ambrel-server: the game server's stand-in over HTTP on the loopback address, for runs of the game
// with --server and for trials of real networking.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/stand_in/game_server.h"
#include "server_http.h"

// Turns the command line into a port, a data folder and a set of behaviours, then serves one
// GameServer over HTTP until listening ends. The folder is made before the GameServer is built on
// it, and ServerHttp installs its handlers before the port is bound. A folder or port that cannot
// be used ends the run with 1.
int main(int argc, char** argv) {
  CLI::App cli{"The Ambrel game server's stand-in, on 127.0.0.1."};
  int port = 8080;
  std::string dataDir;
  cli.add_option("--port", port, "the port to listen on")->check(CLI::Range(1, 65535));
  cli.add_option("--data-dir", dataDir, "where the players and identities are kept")->required();
  ambrel::ServerBehaviour behaviour;
  cli.add_flag("--force-on-sync", behaviour.forceOnSync, "conflicts order the game to take the server's copy");
  cli.add_option("--version-status", behaviour.versionStatus, "the answer to the version check")
      ->check(CLI::IsMember({"ok", "old", "error"}));
  cli.add_option("--version-warning", behaviour.versionWarning, "with an old version: how strongly it warns")
      ->check(CLI::IsMember({"hard", "soft"}));
  cli.add_option("--offer", behaviour.offers, "a product id that the offers list names (may be repeated)");
  // Returns from main on --help or a bad option, before any folder is made.
  CLI11_PARSE(cli, argc, argv);

  if (auto error = ambrel::Files::MakeFolders(dataDir, true)) {
    std::fprintf(stderr, "ambrel-server: cannot use %s: %s\n", dataDir.c_str(), error->message.c_str());
    return 1;
  }
  ambrel::GameServer server(dataDir);
  server.Behaviour() = behaviour;
  httplib::Server http;
  ambrel::ServerHttp serving(server, http);
  // Binding apart from listening lets a port already in use be reported here, before the log
  // claims to listen.
  if (!http.bind_to_port("127.0.0.1", port)) {
    std::fprintf(stderr, "ambrel-server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  ambrel::Log::Info("ambrel-server: listening on http://127.0.0.1:{}", port);
  // Blocks while requests are served, which keeps `server` and `serving` alive for the handlers.
  http.listen_after_bind();
  return 0;
}
