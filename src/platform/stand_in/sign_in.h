// Our own sign-in services. The games service fails unless a test scripts it, so that a start never
// waits for it. The social login asks for a test account's name and always answers: the same name gives
// the same user id on every device, so two data folders can share one identity.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/sign_in.h"

namespace ambrel {

// Answers queued by a stand-in, delivered one Poll later, on the main thread.
class LaterAnswers {
 public:
  void Later(std::function<void()> answer) { pending.push_back(std::move(answer)); }
  // Delivers what was queued before this call; an answer queued by an answer waits for the next.
  void Poll();

 private:
  std::deque<std::function<void()>> pending;
};

class StandInGamesService final : public GamesService {
 public:
  // A test signs the player in with this id; empty fails the sign-in.
  std::string scriptedPlayerId;

  void SetDebugLog(bool) override {}
  void Authenticate(std::function<void(SignIn)> done) override;
  void Poll() { answers.Poll(); }

 private:
  LaterAnswers answers;
};

class StandInSocialLogin final : public SocialLogin {
 public:
  // Asks for the test account's name and hands it on; an empty name cancels the login. Without one,
  // the account "Test player" is taken.
  using AskName = std::function<void(std::function<void(std::string)> answer)>;
  AskName askName;

  static std::string UserIdOf(const std::string& accountName);

  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInit, std::function<void(bool)> onHide) override;
  void ActivateApp() override { ++activations; }
  bool IsLoggedIn() const override { return !userId.empty(); }
  std::string UserId() const override { return userId; }
  void LogIn(std::vector<std::string> readPermissions, std::function<void()> done) override;
  void Query(std::string path, std::string method, std::function<void(QueryAnswer)> answer) override;
  void Poll() { answers.Poll(); }

  int activations = 0;
  std::vector<std::string> lastPermissions;

 private:
  LaterAnswers answers;
  bool initialized = false;
  std::string userId, name;
};

}  // namespace ambrel
