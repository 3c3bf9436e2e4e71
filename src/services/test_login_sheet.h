// The sheet of our own social login: it says that no real account is used and asks for a test account's
// name, which it hands to the login; an empty name, the cancel button or the back key cancel the login.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"

namespace ambrel {

class TestLoginSheet : public Component {
 public:
  using Answer = std::function<void(std::string accountName)>;

  // Opens a sheet over the active screen; the answer comes exactly once.
  static void Open(Answer answer);

  void LogIn();
  void Cancel() { Give(""); }

 protected:
  void Update(float dt) override;

 private:
  void Give(const std::string& accountName);

  Answer answer;
};

}  // namespace ambrel
