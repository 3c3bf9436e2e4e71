// Now and then the home screen shows a full-screen window for one of the maker's other games, with a
// button to its store page. CrossPromoController decides when (an old enough profile, a pause after the
// last showing that grows with their number, three wins in the session) and counts each showing as it
// starts; CrossPromoView is the window's scene, loaded over the home screen, which unloads itself.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/names.h"

namespace ambrel {

class WindowBase;

class CrossPromoController {
 public:
  static constexpr const char* kScene = "cross_promo";
  static constexpr int kMinimumWinsInSession = 3;

  static bool CanShowCrossPromo();
  static int NextPromoDelayInDays();
  // Ends once the window's scene is gone.
  static Routine ShowPromo();
  static EGame GetRandomGame();
  static std::vector<EGame> GetGamesToPromo();
};

class CrossPromoView : public Component {
 public:
  Ref<WindowBase> crossPromoWindow;
  EGame displayedGame = EGame::None;

  void Fields(FieldVisitor& f) override;
  void CloseButton();
  void PlayButton();

 protected:
  void Start() override;

 private:
  Routine CloseAndUnload();
  bool closing = false;
};

}  // namespace ambrel
