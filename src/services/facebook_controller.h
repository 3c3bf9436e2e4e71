// The social-network login: the player starts it from the start-up screen's connect button. Once logged
// in, the network's profile gives the player's display name, and the server hears the account's id,
// name and e-mail.
#pragma once

#include <functional>
#include <string>

#include "services/api_request.h"
#include "state/installed.h"

namespace ambrel {

class SocialLogin;

class FacebookController {
 public:
  // `setTimeScale` stops the game while the login's own screens hide it.
  FacebookController(SocialLogin& login, Http& http, std::string serverBaseUrl,
                     std::function<void(float)> setTimeScale = {});
  static FacebookController* Find() { return Installed<FacebookController>::Find(); }

  void LogIn();
  bool IsLoggingIn() const { return isLoggingIn; }
  bool IsLoggedIn() const;
  std::string UserId() const;

 private:
  void AuthCallback();
  void ProfileAnswer(const std::optional<std::map<std::string, std::string>>& fields);

  SocialLogin& login;
  ApiClient api;
  std::function<void(float)> setTimeScale;
  bool isLoggingIn = false;
  Installed<FacebookController>::Scope scope{*this};
};

}  // namespace ambrel
