// The one shape of every exchange with the game server: a PUT of a JSON body to the server's base address,
// "/api/v1/" and the request name, with a JSON content type and an optional time-out. Success is no
// transport error and status 200, nothing else. Every named request's body opens with the standard fields.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/http.h"

namespace ambrel {

using ApiValue = std::variant<std::string, int, bool>;
using ApiFields = std::vector<std::pair<std::string, ApiValue>>;

// The seven fields that open every request, filled when the record is made.
struct StandardApiRequestData {
  StandardApiRequestData();

  std::string local_date;  // the game clock's local date, "yyyy-MM-dd"
  int time_stamp = 0;      // the game clock's Unix seconds
  int build_number = 0;
  std::string player_uuid;
  std::string player_device;
  std::string player_platform;
  std::string player_lang;

  // The compact JSON of the standard fields followed by the request's own, in order.
  std::string ToJson(const ApiFields& own = {}) const;
  static std::string ToJson() { return StandardApiRequestData().ToJson(ApiFields{}); }
};

// An answer read as a JSON object: each member's text, or its JSON for other values.
struct ApiAnswer {
  std::map<std::string, std::string> values;
  bool Has(const std::string& name) const { return values.count(name) > 0; }
  std::string Text(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? "" : it->second;
  }
  // None when the text is not a JSON object.
  static std::optional<ApiAnswer> Read(const std::string& text);
};

class ApiClient {
 public:
  ApiClient(Http& http, std::string baseUrl) : http(http), baseUrl(std::move(baseUrl)) {}

  std::string Address(const std::string& requestName) const { return baseUrl + "/api/v1/" + requestName; }
  // timeoutSeconds 0: the transport's own limits. `done` gets whether it succeeded and, only then, the text.
  HttpCallId Put(const std::string& requestName, const std::string& body, int timeoutSeconds,
                 std::function<void(bool ok, const std::string& text)> done);
  static bool Succeeded(const HttpResponse& response) { return response.error.empty() && response.status == 200; }

 private:
  Http& http;
  std::string baseUrl;
};

// A generic fetch of one answer read into T; no flow of the game starts one.
class NetFetcher {
 public:
  enum class EResult { None = 0, Ok, NetworkError, ServerError, ResponseError };
  EResult Result = EResult::None;
  std::optional<ApiAnswer> Response;

  void Fetch(Http& http, const std::string& url, const std::string& queryHeader,
             std::function<void(EResult, const ApiAnswer*)> onCompleted);
};

}  // namespace ambrel
