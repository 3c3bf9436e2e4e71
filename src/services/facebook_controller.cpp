/*
 * Connects the social login to the player's profile and to the server. The constructor brings the
 * login up, LogIn starts an attempt, AuthCallback asks for the profile, and ProfileAnswer stores
 * the name and sends the details on.
 */
#include "services/facebook_controller.h"

#include "engine/log.h"
#include "platform/sign_in.h"
#include "state/player.h"

namespace ambrel {

FacebookController::FacebookController(SocialLogin& login, Http& http, std::string serverBaseUrl,
                                       std::function<void(float)> setTimeScale)
    : login(login), api(http, std::move(serverBaseUrl)), setTimeScale(std::move(setTimeScale)) {
  if (login.IsInitialized()) {
    Log::Info("FacebookController: activating the app");
    login.ActivateApp();
    return;
  }
  Log::Info("FacebookController: initialising");
  login.Init(
      [this] {
        Log::Info("FacebookController: initialised");
        // The callback also comes after a failed start, so the state is asked again before
        // activating. `this->` reaches the member, as the constructor's parameter has the same
        // name.
        if (!this->login.IsInitialized()) {
          Log::Info("FacebookController: failed to initialise");
          return;
        }
        this->login.ActivateApp();
      },
      [this](bool shown) {
        Log::Info("FacebookController: game {}", shown ? "shown" : "hidden");
        if (this->setTimeScale) this->setTimeScale(shown ? 1.0f : 0.0f);
      });
}

bool FacebookController::IsLoggedIn() const { return login.IsLoggedIn(); }
std::string FacebookController::UserId() const { return login.UserId(); }

void FacebookController::LogIn() {
  Log::Info("FacebookController: log in asked");
  if (login.IsLoggedIn()) return;
  Log::Info("FacebookController: trying to log in");
  // Set before the call, so that a callback arriving during it still leaves the flag false.
  isLoggingIn = true;
  login.LogIn({"public_profile", "email"}, [this] { AuthCallback(); });
}

void FacebookController::AuthCallback() {
  if (login.IsLoggedIn()) {
    // The user id hands over the account on the server: it stays out of the log.
    Log::Info("Logged in user");
    login.Query("/me?fields=name,email", "GET", [this](SocialLogin::QueryAnswer fields) { ProfileAnswer(fields); });
  } else {
    Log::Info("User cancelled login");
  }
  // Cleared on success and cancellation alike, without waiting for the profile's answer.
  isLoggingIn = false;
}

void FacebookController::ProfileAnswer(const std::optional<std::map<std::string, std::string>>& fields) {
  if (!fields) return;
  // A missing field becomes an empty string, so the request always carries all three keys.
  auto text = [&](const char* key) {
    auto it = fields->find(key);
    return it == fields->end() ? std::string() : it->second;
  };
  std::string name = PlayerState::CutName(text("name"));
  // Without a name in the answer the player keeps the present one, though the server is sent an
  // empty one.
  if (fields->count("name")) Player::State().SetName(name);
  std::string body =
      StandardApiRequestData().ToJson({{"fb_user_id", text("id")}, {"fb_name", name}, {"fb_email", text("email")}});
  api.Put("set_player_facebook_info", body, 0, nullptr);
}

}  // namespace ambrel
