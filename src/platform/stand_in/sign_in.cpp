/*
 * Answers sign-in, login and queries through a queue that each service empties in its own Poll, so
 * no callback runs inside the call that asked for it. The state a callback reports is read at
 * delivery, not at the request.
 */
#include "platform/stand_in/sign_in.h"

#include <cctype>

namespace ambrel {

void LaterAnswers::Poll() {
  std::deque<std::function<void()>> due;
  // Swapping first leaves `pending` empty, so an answer may queue another without disturbing this
  // loop.
  due.swap(pending);
  for (auto& answer : due) answer();
}

void StandInGamesService::Authenticate(std::function<void(SignIn)> done) {
  answers.Later([this, done = std::move(done)] { done({!scriptedPlayerId.empty(), scriptedPlayerId}); });
}

// Only letters and digits of the name count, in lower case: "Ann B." and "ann b" are one account.
std::string StandInSocialLogin::UserIdOf(const std::string& accountName) {
  std::string id = "test-";
  for (unsigned char c : accountName)
    if (std::isalnum(c)) id += static_cast<char>(std::tolower(c));
  // A bare prefix means that no letter or digit was found; "Ann B." gives "test-annb", "..." gives
  // an empty id.
  return id == "test-" ? "" : id;
}

void StandInSocialLogin::Init(std::function<void()> onInit, std::function<void(bool)>) {
  answers.Later([this, onInit = std::move(onInit)] {
    initialized = true;
    if (onInit) onInit();
  });
}

void StandInSocialLogin::LogIn(std::vector<std::string> readPermissions, std::function<void()> done) {
  lastPermissions = std::move(readPermissions);
  auto take = [this, done = std::move(done)](std::string accountName) {
    answers.Later([this, accountName, done] {
      // An empty id also ends an earlier login; `done` runs either way.
      userId = UserIdOf(accountName);
      name = userId.empty() ? "" : accountName;
      if (done) done();
    });
  };
  if (askName)
    askName(std::move(take));
  else
    take("Test player");
}

void StandInSocialLogin::Query(std::string path, std::string method, std::function<void(QueryAnswer)> answer) {
  answers.Later([this, path, method, answer = std::move(answer)] {
    // The path need only begin with "/me"; the rest does not change the answer.
    if (userId.empty() || method != "GET" || path.rfind("/me", 0) != 0) return answer(std::nullopt);
    std::map<std::string, std::string> fields{{"id", userId}, {"name", name}};
    answer(fields);
  });
}

}  // namespace ambrel
