// The streak meter on screen: a row of places over a panel, each showing the suit of a match in the
// streak, and the bonus card that a full row pays. It shows the level's BonusMeter.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "state/card_base.h"

namespace ambrel {

class Object;
class SolitaireController;

class StreakMeter : public Component {
 public:
  static constexpr float kSpacing = 0.66f;

  void Fields(FieldVisitor& f) override;

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  void Build(int places);
  Ref<SolitaireController> level;
  std::vector<Ref<Object>> places;
  void ShowRewardCard(bool armed);
  std::vector<CardBase::ESuit> shown;
  Ref<Object> rewardCard;
  int collectionsShown = 0;
  bool armedShown = true;
  std::string themeId;
};

}  // namespace ambrel
