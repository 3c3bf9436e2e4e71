// The two outside identities the game can keep its profile under: the platform's games service, which
// signs in by itself and gives a player id, and the social network's login, which the player starts and
// which gives a user id, a name and an e-mail. Every answer comes on the main thread, in a later frame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ambrel {

class GamesService {
 public:
  struct SignIn {
    bool success = false;
    std::string playerId;
  };
  virtual ~GamesService() = default;
  virtual void SetDebugLog(bool on) = 0;
  virtual void Authenticate(std::function<void(SignIn)> done) = 0;
};

class SocialLogin {
 public:
  // The fields of a profile query's answer; none when it brought no result.
  using QueryAnswer = std::optional<std::map<std::string, std::string>>;

  virtual ~SocialLogin() = default;
  virtual bool IsInitialized() const = 0;
  // `onHide` hears whether the game is shown again (true) or hidden behind the login's own screens.
  virtual void Init(std::function<void()> onInit, std::function<void(bool shown)> onHide) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() const = 0;
  // The user id of the current access token; empty when nobody is logged in.
  virtual std::string UserId() const = 0;
  virtual void LogIn(std::vector<std::string> readPermissions, std::function<void()> done) = 0;
  virtual void Query(std::string path, std::string method, std::function<void(QueryAnswer)> answer) = 0;
};

}  // namespace ambrel
