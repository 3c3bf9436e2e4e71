// The windows that announce the collection event: the unlock window, which tells of a newly started
// event, its prize and trophy, and can open the event screen; and the end window, which asks the
// player to see the finished event. Both show themselves when they start.
#pragma once

#include <string>

#include "app/window_base_old.h"

namespace ambrel {

class EventUnlockInfoWindow : public WindowBaseOld {
 public:
  static constexpr float kTitleCentre = 3.5f;
  static constexpr float kTitleCharacterWidth = 0.1195f;

  void CloseUnlockWindow() { CloseWindow(); }
  // The house goes to the event screen once this window has gone.
  void OpenEventScreen();
  // Centres a title of that many characters over the window's right column.
  void SetTitleMarginBasedOnStringLength(const std::string& title);

 protected:
  void Start() override;

 private:
  void Fill();

  std::string currentEventId;
  std::string commonAtlasAssetName;
};

class EventEndInfoWindow : public WindowBaseOld {
 public:
  void SetupWindow() {}
  void CloseEventEndWindow();

 protected:
  void OnEnable() override;

 private:
  bool shown = false;
};

}  // namespace ambrel
