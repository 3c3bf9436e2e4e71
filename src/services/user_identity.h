// The games-service identity: signs in by itself when the start-up begins and holds the player id it
// gives. The start-up screen takes it once, at its identity step, and hands it to the server's
// authentication; a sign-in that ends later is not used in that run.
#pragma once

#include <functional>
#include <string>

#include "state/installed.h"

namespace ambrel {

class GamesService;

class UserIdentity {
 public:
  enum class EIdentificationStatus { None = 0, Checking = 1, Success = 2, Fail = 3 };

  explicit UserIdentity(GamesService& service) : service(service) {}
  static UserIdentity* Find() { return Installed<UserIdentity>::Find(); }

  // Begins the sign-in; it never signs in again during the run.
  void Start();

  EIdentificationStatus identificationStatus = EIdentificationStatus::None;
  static constexpr const char* PlatformId = "google";
  bool HasUserIdToken() const { return !userId.empty(); }
  const std::string& UserIdToken() const { return userId; }
  bool IsIdentificationDone() const {
    return identificationStatus == EIdentificationStatus::Success ||
           identificationStatus == EIdentificationStatus::Fail;
  }
  std::function<void(const std::string&)> OnUserIdentitySuccess;

 private:
  GamesService& service;
  std::string userId;
  Installed<UserIdentity>::Scope scope{*this};
};

}  // namespace ambrel
