// The ad network stand-in's full-screen test ad: it says that no real ad is shown, counts down 5 s and
// can be closed at once. Closed once the countdown is over, the ad counts as watched; closed before, or by
// the back key, it does not. It covers the screen and takes every tap.
#pragma once

#include <functional>

#include "engine/component.h"

namespace ambrel {

class TestAdSheet : public Component {
 public:
  static constexpr float kCountdown = 5;
  using Closed = std::function<void(bool watched)>;

  static void Open(Closed closed);
  void Close();

 protected:
  void Update(float dt) override;

 private:
  void ShowCountdown();
  Closed closed;
  float left = kCountdown;
  int shownSeconds = -1;
};

// The notification stand-in's sheets. The permission request allows or refuses (the back key refuses);
// the settings can allow notifications or be closed (the back key closes).
class TestNotificationSheet : public Component {
 public:
  using Answer = std::function<void(bool allowed)>;

  static void OpenPermissionRequest(Answer answer);
  static void OpenSettings(Answer answer);
  void Choose(bool allowed);

 protected:
  void Update(float dt) override;

 private:
  static void Open(const char* templateName, const char* refusePath, Answer answer);
  Answer answer;
};

// Whether a stand-in's sheet is up: the screen beneath leaves the back key to it.
bool AnyTestSheetShown();

}  // namespace ambrel
