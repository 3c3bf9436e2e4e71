// The game server's stand-in: profile snapshots with conflicts, identities and their links, deletion,
// offers and the version check, answering every request of the game in the way the real service does.
// It keeps its data in its own folder (one file a player and one of identities), so it survives a
// restart. The game reaches it over HTTP (ambrel-server) or, with no server address set, inside the
// process through InProcessServer, which opens no socket.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/http.h"

namespace ambrel {

struct ServerReply {
  int status = 200;
  std::string body;
};

// What the stand-in answers on demand, for trials of the game's rarer roads.
struct ServerBehaviour {
  bool forceOnSync = false;          // a conflict asks the game to take the server's copy as it is
  std::string versionStatus = "ok";  // "ok", "old" or "error"
  std::string versionWarning;        // with "old": "hard" or "soft"
  std::vector<std::string> offers;   // product ids that "special_offers_info" names
};

class GameServer {
 public:
  // Reads what the folder holds; a missing folder is made on the first write.
  explicit GameServer(std::string folder);

  // Answers one request by its name ("set_player_profile") and its JSON body.
  ServerReply Handle(std::string_view requestName, std::string_view body);
  // The same for a whole HTTP request to BASE/api/v1/NAME; any other path gets 404.
  ServerReply Serve(std::string_view method, std::string_view path, std::string_view body);

  ServerBehaviour& Behaviour() { return behaviour; }

  // A stored player, for trials: its snapshot id and profile text, empty when unknown.
  std::string SnapshotOf(const std::string& playerId) const;
  std::string ProfileOf(const std::string& playerId) const;
  // Every request answered, by name, oldest first: the analytics order is checked through it.
  const std::vector<std::string>& Received() const { return received; }
  // The analytics records taken, as their name and their JSON text, oldest first: what the game reported.
  const std::vector<std::pair<std::string, std::string>>& Reports() const { return reports; }
  // Whether the two lists above are kept (they are unless told otherwise). The stand-in inside a
  // player's game keeps neither, which would otherwise grow with every level played.
  void KeepRecords(bool on) { keepRecords = on; }

  // Player ids that may name a file: letters, digits, "-" and "_", 1 to 64 of them.
  static bool IsSafeId(std::string_view id);

 private:
  struct PlayerRecord {
    std::string snapshot;
    std::string profile;
    int build = 0;
    bool deleted = false;
  };

  ServerReply SetProfile(const std::string& playerId, const std::string& base, const std::string& snapshot,
                         const std::string& profile, int build);
  ServerReply Authenticate(const std::string& playerId, const std::string& method, const std::string& token);
  ServerReply Delete(const std::string& playerId);
  ServerReply VersionCheck() const;
  ServerReply Offers() const;

  PlayerRecord* Find(const std::string& playerId);
  const PlayerRecord* Find(const std::string& playerId) const;
  // False when the record did not reach the disk: the request is then answered with an error.
  bool SavePlayer(const std::string& playerId, const PlayerRecord& record) const;
  bool SaveIdentities() const;
  std::string PlayerPath(const std::string& playerId) const;

  std::string folder;
  ServerBehaviour behaviour;
  mutable std::map<std::string, PlayerRecord> players;  // read from disk on first use
  std::map<std::string, std::string> identities;        // "method token" to player id
  bool keepRecords = true;
  std::vector<std::string> received;
  std::vector<std::pair<std::string, std::string>> reports;
};

// An Http whose calls to the stand-in's base address are answered by a GameServer in this process, in
// the first Poll after the call, as a network would; any other address fails as unreachable.
class InProcessServer final : public Http {
 public:
  InProcessServer(std::string baseUrl, std::string folder);
  ~InProcessServer() override;

  HttpCallId Send(HttpRequest request, std::function<void(HttpResponse)> done) override;
  void Cancel(HttpCallId id) override;
  void Poll() override;
  int InFlight() const override;

  GameServer& Server() { return server; }
  const std::string& BaseUrl() const { return baseUrl; }

 private:
  struct Call;
  std::string baseUrl;
  GameServer server;
  std::map<HttpCallId, std::unique_ptr<Call>> calls;
  HttpCallId nextId = 1;
};

}  // namespace ambrel
