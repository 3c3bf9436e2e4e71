// Asks the game server whether this build is still current. The answer's status is "ok", "old" (with
// a warning type "hard" or "soft") or "error"; the home screen decides what the player sees.
#pragma once

#include <functional>
#include <string>

#include "services/api_request.h"
#include "state/installed.h"

namespace ambrel {

class VersionCheck {
 public:
  VersionCheck(Http& http, std::string serverBaseUrl) : api(http, std::move(serverBaseUrl)) {}
  static VersionCheck* Find() { return Installed<VersionCheck>::Find(); }

  // `done` gets whether the exchange succeeded and, only then, the answer's text.
  void Send(std::function<void(bool ok, const std::string& text)> done);

 private:
  ApiClient api;
  Installed<VersionCheck>::Scope scope{*this};
};

}  // namespace ambrel
