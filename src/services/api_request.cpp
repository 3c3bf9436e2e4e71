/*
 * Builds the JSON bodies and PUT requests for the game server and sorts their answers.
 * StandardApiRequestData collects the common fields and writes them as a body, which a caller
 * hands to ApiClient::Put or NetFetcher::Fetch; both send through JsonPut. Put reduces the answer
 * to success and text, while Fetch keeps the kind of failure and reads the body into an ApiAnswer.
 */
#include "services/api_request.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/record_json.h"
#include "state/state_services.h"
#include "state/strings.h"

namespace ambrel {
namespace {
using Json = nlohmann::ordered_json;

HttpRequest JsonPut(const std::string& url, const std::string& body, int timeoutSeconds) {
  HttpRequest request;
  request.method = "PUT";
  request.url = url;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body;
  request.timeoutSeconds = timeoutSeconds;
  return request;
}

// An answer that is the JSON value null: read, but no record in it.
bool IsJsonNull(const std::string& text) {
  // For " null\n" b is 1 and e is 4, so four characters are compared. Blank text has no b, and the
  // && stops before e is used.
  std::size_t b = text.find_first_not_of(" \t\r\n");
  std::size_t e = text.find_last_not_of(" \t\r\n");
  return b != std::string::npos && text.compare(b, e - b + 1, "null") == 0;
}
}  // namespace

// The time is the game clock's, whereas Analytics stamps its events with the device clock, so the
// two can differ.
StandardApiRequestData::StandardApiRequestData()
    : local_date(Helpers::CurrentLocalTime().FormatDate()),
      time_stamp(Helpers::UnixTimeStampFromDate(Helpers::CurrentTime())),
      build_number(GameData::gameBuildNumber),
      player_uuid(Player::State().Guid()),
      player_device(Helpers::DeviceAndSystemInfo()),
      player_platform(Helpers::PlatformCode()),
      player_lang(Strings::GetUserLanguage()) {}

// The strings must be valid UTF-8, as this dump throws on anything else.
std::string StandardApiRequestData::ToJson(const ApiFields& own) const {
  Json j = Json::object();
  j["local_date"] = local_date;
  j["time_stamp"] = time_stamp;
  j["build_number"] = build_number;
  j["player_uuid"] = player_uuid;
  j["player_device"] = player_device;
  j["player_platform"] = player_platform;
  j["player_lang"] = player_lang;
  // An own field named like a standard one replaces its value but keeps its early place.
  for (const auto& [name, value] : own) std::visit([&, &name = name](const auto& v) { j[name] = v; }, value);
  return j.dump();
}

std::optional<ApiAnswer> ApiAnswer::Read(const std::string& text) {
  auto rendered = RenderJsonObject(text);
  if (!rendered) return std::nullopt;
  Json j = Json::parse(*rendered, nullptr, false);
  ApiAnswer answer;
  // The type is lost: the string "5" and the number 5 both read as "5", true as "true" and null as
  // "null".
  for (auto& [key, value] : j.items()) answer.values[key] = value.is_string() ? value.get<std::string>() : value.dump();
  return answer;
}

HttpCallId ApiClient::Put(const std::string& requestName, const std::string& body, int timeoutSeconds,
                          std::function<void(bool, const std::string&)> done) {
  // Captures only `done`, so the client may be a temporary, as in Analytics::Send.
  return http.Send(JsonPut(Address(requestName), body, timeoutSeconds), [done = std::move(done)](HttpResponse r) {
    bool ok = Succeeded(r);
    if (done) done(ok, ok ? r.body : std::string());
  });
}

// Takes the full url, without ApiClient's address prefix, and sends queryHeader as the body. This
// object must live until the answer comes, because the callback writes to it.
void NetFetcher::Fetch(Http& http, const std::string& url, const std::string& queryHeader,
                       std::function<void(EResult, const ApiAnswer*)> onCompleted) {
  Log::Info("NetFetcher started");
  Response.reset();
  Result = EResult::None;
  http.Send(JsonPut(url, queryHeader, 0), [this, onCompleted = std::move(onCompleted)](HttpResponse r) {
    // The transport error is tested first, since the status means something only when an answer
    // arrived.
    if (!r.error.empty()) {
      Log::Info("NetFetcher network error: {}", r.error);
      Result = EResult::NetworkError;
    } else if (r.status == 200) {
      Response = ApiAnswer::Read(r.body);
      if (Response) {
        Result = EResult::Ok;
        Log::Info("NetFetcher status ok");
      } else {
        Result = EResult::ResponseError;
        // Chooses the log text only; the result is ResponseError either way.
        if (IsJsonNull(r.body))
          Log::Info("NetFetcher response null: {}", r.body);
        else
          Log::Info("NetFetcher response exception: {}", r.body);
      }
    } else {
      Log::Info("NetFetcher server error: {}", r.status);
      Result = EResult::ServerError;
    }
    // The pointer leads into this object's Response, so it holds only until the next Fetch; after
    // a failure it is null.
    if (onCompleted) onCompleted(Result, Response ? &*Response : nullptr);
  });
}

}  // namespace ambrel
