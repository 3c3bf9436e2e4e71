/*
 * Answers the game's server requests inside the process and keeps players and linked identities as
 * JSON files in a folder. Serve checks the HTTP side, Handle checks the fields that the stored
 * requests share and picks the method, and that method works on the players cache, which Find
 * fills from disk when asked. A player's record is written to disk before the cached copy changes,
 * so a failed save leaves the cache as it was. InProcessServer puts this behind the HTTP client's
 * calls: Send works out the reply at once, and Poll hands it over later.
 */
#include "platform/stand_in/game_server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxIdLength = 64;
constexpr std::string_view kApiPrefix = "/api/v1/";
// These requests get 200 and a plain "ok" before their body is parsed, so even a malformed one is
// accepted.
constexpr std::array<std::string_view, 9> kAcceptedAnyhow = {"set_player_facebook_info",
                                                             "iap_purchase",
                                                             "resource_event",
                                                             "game_event",
                                                             "set_attribution",
                                                             "player_event",
                                                             "session_event",
                                                             "collection_event",
                                                             "level_stats"};

// Refusals such as a conflict or a deleted profile also travel as HTTP 200; the caller has to read
// the status field.
ServerReply Reply(const Json& body) { return {200, body.dump()}; }
ServerReply BadRequest(std::string_view why) { return {400, Json{{"error", why}}.dump()}; }
// What was asked could not be kept: nothing of it is held, and the game treats it as a failed request.
ServerReply NotStored() {
  return {500,
          Json{{"status", "error"}, {"error_code", "not_stored"}, {"error_text", "The server could not save."}}.dump()};
}

// A text field of the request, or null when it is missing or not a text.
const std::string* Text(const Json& request, const char* key) {
  auto it = request.find(key);
  if (it == request.end() || !it->is_string()) return nullptr;
  // Points into the request's own JSON, so the text lives only as long as that object does.
  return it->get_ptr<const std::string*>();
}

std::string IdentityKey(const std::string& method, const std::string& token) { return method + " " + token; }

}  // namespace

GameServer::GameServer(std::string folder) : folder(std::move(folder)) {
  // The parameter of the same name has been moved from, hence this->folder.
  auto text = Files::ReadText(this->folder + "/identities.json");
  if (!text.ok() && text.error.refused)
    Log::Warning("Stand-in server: the identities file is {}, starting without identities", text.error.message);
  if (!text.ok()) return;
  // With exceptions off, broken text parses to a discarded value, which is not an object, so one
  // check covers both bad JSON and JSON of another shape.
  Json stored = Json::parse(*text.value, nullptr, false);
  if (!stored.is_object()) {
    Log::Warning("Stand-in server: unreadable identities file, starting without identities");
    return;
  }
  for (auto& [key, value] : stored.items())
    if (value.is_string()) identities[key] = value.get<std::string>();
}

// The id becomes a file name, so it is held to ASCII letters, digits, '-' and '_', 1 to 64 of
// them: a 36-character UUID passes, while "a/b" or "a.b" does not.
bool GameServer::IsSafeId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdLength) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

ServerReply GameServer::Serve(std::string_view method, std::string_view path, std::string_view body) {
  if (body.size() > kMaxHttpBodyBytes) return {413, "{}"};
  if (!path.starts_with(kApiPrefix)) return {404, "{}"};
  if (method != "PUT" && method != "POST") return {405, "{}"};
  // "/api/v1/version_check" goes on as "version_check". The rest is matched whole, so a query
  // string after it would end in a 404.
  return Handle(path.substr(kApiPrefix.size()), body);
}

ServerReply GameServer::Handle(std::string_view requestName, std::string_view body) {
  std::string name(requestName);
  if (std::find(kAcceptedAnyhow.begin(), kAcceptedAnyhow.end(), requestName) != kAcceptedAnyhow.end()) {
    if (keepRecords) {
      received.push_back(name);
      reports.emplace_back(name, body);
    }
    return {200, "ok"};
  }
  Json request = Json::parse(body, nullptr, false);
  if (!request.is_object()) return BadRequest("the body is not a JSON object");
  // Checked for every request past the list above, even version_check. Later steps build file
  // paths from this id and rely on it.
  const std::string* player = Text(request, "player_uuid");
  if (!player || !IsSafeId(*player)) return BadRequest("player_uuid is missing or malformed");
  auto build = request.find("build_number");
  // Only a JSON integer will do: 120 passes, "120" and 120.0 are refused.
  if (build == request.end() || !build->is_number_integer()) return BadRequest("build_number is missing");

  ServerReply reply;
  if (name == "set_player_profile") {
    const std::string* base = Text(request, "base_snapshot_uuid");
    const std::string* snapshot = Text(request, "snapshot_uuid");
    const std::string* profile = Text(request, "profile");
    if (!base || !snapshot || !profile) return BadRequest("set_player_profile needs base, snapshot and profile");
    reply = SetProfile(*player, *base, *snapshot, *profile, build->get<int>());
  } else if (name == "auth_profile") {
    const std::string* method = Text(request, "method");
    const std::string* token = Text(request, "token");
    if (!method || !token || method->empty() || token->empty())
      return BadRequest("auth_profile needs a method and token");
    reply = Authenticate(*player, *method, *token);
  } else if (name == "delete_player_profile") {
    reply = Delete(*player);
  } else if (name == "version_check") {
    reply = VersionCheck();
  } else if (name == "special_offers_info") {
    reply = Offers();
  } else {
    return {404, "{}"};
  }
  // Reached only when a method has answered, even with an error; unknown names and requests with
  // missing fields return earlier and are not recorded.
  if (keepRecords) received.push_back(name);
  return reply;
}

// A save goes through only if it builds on the snapshot held here. With "B" held, a save based on
// "B" replaces it, while one based on "A" changes nothing and gets "B" and its profile back as a
// conflict. Deletion and build are checked first, so neither refusal hands out the held profile.
ServerReply GameServer::SetProfile(const std::string& playerId, const std::string& base, const std::string& snapshot,
                                   const std::string& profile, int build) {
  PlayerRecord* held = Find(playerId);
  if (held && held->deleted)
    return Reply({{"status", "error"}, {"error_code", "profile_deleted"}, {"error_text", "This account was deleted."}});
  // An equal build may save: with 120 held, 119 is refused and 120 passes.
  if (held && held->build > build)
    return Reply({{"status", "error"},
                  {"error_code", "build_too_old"},
                  {"error_text", "A newer version of the game has saved this profile. Please update."}});
  // For an unknown player there is nothing to compare with, so the base is not looked at.
  if (!held || base == held->snapshot) {
    PlayerRecord record{snapshot, profile, build, false};
    if (!SavePlayer(playerId, record)) return NotStored();
    players[playerId] = std::move(record);
    return Reply({{"status", "ok"}});
  }
  Json conflict = {{"status", "conflict"}, {"snapshot_uuid", held->snapshot}, {"profile", held->profile}};
  if (behaviour.forceOnSync) conflict["force_on_sync"] = true;
  return Reply(conflict);
}

// The first player to bring an identity keeps it. If p1 links a token the answer is "created", p1
// again gets "exists", and p2 with the same token gets "switch" with p1's id; the link itself
// stays as it was.
ServerReply GameServer::Authenticate(const std::string& playerId, const std::string& method, const std::string& token) {
  std::string key = IdentityKey(method, token);
  auto linked = identities.find(key);
  if (linked == identities.end()) {
    identities[key] = playerId;
    if (!SaveIdentities()) {
      // Takes the new link back, so that memory matches the file and a retry can create it again.
      identities.erase(key);
      return NotStored();
    }
    return Reply({{"status", "created"}});
  }
  if (linked->second == playerId) return Reply({{"status", "exists"}});
  return Reply({{"status", "switch"}, {"player_uuid", linked->second}});
}

// The record stays as a marker with its profile emptied, since SetProfile needs it to answer
// "profile_deleted". A player not known before gets such a marker too.
ServerReply GameServer::Delete(const std::string& playerId) {
  PlayerRecord record;
  if (const PlayerRecord* held = Find(playerId)) record = *held;
  record.deleted = true;
  record.profile.clear();
  if (!SavePlayer(playerId, record)) return NotStored();
  players[playerId] = record;
  // With the links gone, the same identity can be linked to another player as "created".
  std::erase_if(identities, [&](const auto& entry) { return entry.second == playerId; });
  if (!SaveIdentities()) return NotStored();
  return Reply({{"status", "ok"}});
}

ServerReply GameServer::VersionCheck() const {
  Json answer = {{"status", behaviour.versionStatus}};
  // The warning type goes along only with the "old" status.
  if (behaviour.versionStatus == "old") answer["warning_type"] = behaviour.versionWarning;
  return Reply(answer);
}

ServerReply GameServer::Offers() const {
  Json offers = Json::array();
  for (const std::string& name : behaviour.offers) offers.push_back({{"name", name}});
  return Reply({{"status", "ok"}, {"offers", offers}});
}

std::string GameServer::SnapshotOf(const std::string& playerId) const {
  const PlayerRecord* held = Find(playerId);
  return held ? held->snapshot : std::string();
}

// Empty for an unknown player and also for a deleted one, whose profile was cleared.
std::string GameServer::ProfileOf(const std::string& playerId) const {
  const PlayerRecord* held = Find(playerId);
  return held ? held->profile : std::string();
}

GameServer::PlayerRecord* GameServer::Find(const std::string& playerId) {
  // Shares the const lookup; the cast only gives back the write access that this non-const server
  // already has.
  return const_cast<PlayerRecord*>(static_cast<const GameServer*>(this)->Find(playerId));
}

// Looks in the cache, then on disk. A player found on disk is cached, while a missing or
// unreadable one is not, so its file is tried again at the next call.
const GameServer::PlayerRecord* GameServer::Find(const std::string& playerId) const {
  if (auto it = players.find(playerId); it != players.end()) return &it->second;
  auto text = Files::ReadText(PlayerPath(playerId));
  if (!text.ok() && text.error.refused)
    Log::Warning("Stand-in server: the record of player {} is {}, treated as unknown", playerId, text.error.message);
  if (!text.ok()) return nullptr;
  Json stored = Json::parse(*text.value, nullptr, false);
  if (!stored.is_object()) {
    Log::Warning("Stand-in server: unreadable record of player {}, treated as unknown", playerId);
    return nullptr;
  }
  // Fields missing from the file take these defaults, so a record without "deleted" counts as
  // live.
  PlayerRecord record{stored.value("snapshot", ""), stored.value("profile", ""), stored.value("build", 0),
                      stored.value("deleted", false)};
  return &(players[playerId] = std::move(record));
}

// Writes the file only; the caller updates the players cache after a true result.
bool GameServer::SavePlayer(const std::string& playerId, const PlayerRecord& record) const {
  Files::MakeFolders(folder + "/players", true);
  Json stored = {
      {"snapshot", record.snapshot}, {"profile", record.profile}, {"build", record.build}, {"deleted", record.deleted}};
  if (auto error = Files::WriteAtomic(PlayerPath(playerId), stored.dump())) {
    Log::Error("Stand-in server: could not save player {}: {}", playerId, error->message);
    return false;
  }
  return true;
}

bool GameServer::SaveIdentities() const {
  Files::MakeFolders(folder, true);
  Json stored = Json::object();
  // The whole table is written each time, so a removed link disappears from the file too.
  for (auto& [key, player] : identities) stored[key] = player;
  if (auto error = Files::WriteAtomic(folder + "/identities.json", stored.dump())) {
    Log::Error("Stand-in server: could not save identities: {}", error->message);
    return false;
  }
  return true;
}

// Only ids that passed IsSafeId reach this.
std::string GameServer::PlayerPath(const std::string& playerId) const {
  return folder + "/players/" + playerId + ".json";
}

struct InProcessServer::Call {
  HttpResponse response;
  std::function<void(HttpResponse)> done;
};

InProcessServer::InProcessServer(std::string baseUrl, std::string folder)
    : baseUrl(std::move(baseUrl)), server(std::move(folder)) {}

// Defined here, where Call is complete, because the unique_ptrs in calls need its full type to
// delete it.
InProcessServer::~InProcessServer() = default;

// The server does its work now, and only the answer waits for Poll. A profile sent here is
// therefore stored before done is called.
HttpCallId InProcessServer::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
  auto call = std::make_unique<Call>();
  call->done = std::move(done);
  if (request.url.starts_with(baseUrl)) {
    ServerReply reply =
        server.Serve(request.method, std::string_view(request.url).substr(baseUrl.size()), request.body);
    call->response.status = reply.status;
    call->response.body = std::move(reply.body);
  } else {
    // An address outside baseUrl never reaches the server; its error is delivered through Poll
    // like an ordinary answer.
    call->response.error = "refused";
  }
  HttpCallId id = nextId++;
  calls[id] = std::move(call);
  return id;
}

// Drops the answer, not the work: what the server stored in Send stays. An unknown id does
// nothing.
void InProcessServer::Cancel(HttpCallId id) { calls.erase(id); }

void InProcessServer::Poll() {
  // The ids are taken first, so that a call made from an answer is answered in a later Poll, and one
  // cancelled from an answer is not answered at all.
  std::vector<HttpCallId> ready;
  for (auto& [id, call] : calls) ready.push_back(id);
  for (HttpCallId id : ready) {
    auto it = calls.find(id);
    if (it == calls.end()) continue;
    // The call leaves the map before its answer runs, so the answer can send or cancel others
    // freely and InFlight no longer counts this one.
    std::unique_ptr<Call> call = std::move(it->second);
    calls.erase(it);
    if (call->done) call->done(std::move(call->response));
  }
}

int InProcessServer::InFlight() const { return static_cast<int>(calls.size()); }

}  // namespace ambrel
