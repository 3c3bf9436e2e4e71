// The streak meter on screen, as the scene lays it out: a row of places, each holding an icon per suit
// (the red suits and the joker in one slot, the black suits in another at the same place), the bonus
// card that a full row pays with its mark, the joker mark, and the badge and glow of a shorter meter.
// It plays what the level's BonusMeter tells it.
#pragma once

#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "table/bonus_meter.h"

namespace ambrel {

class Object;
class SolitaireController;

class StreakMeter : public Component, public BonusMeterView {
 public:
  void Fields(FieldVisitor& f) override;

  void Bumped(int position, CardBase::ESuit suit) override;
  void Restarted(bool withDelay) override;
  void RewardCollected() override;
  void RewardsShown(bool shown) override;
  void Rebuilt(const std::vector<CardBase::ESuit>& suits) override;
  void JokersShown(bool shown) override;
  void JokerBlown() override;
  void Shortened() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Object* SlotFor(int position, CardBase::ESuit suit) const;
  Object* Mark(std::string_view name) const;
  BonusMeter* Meter() const;

  std::vector<Ref<Object>> slots;
  std::vector<Ref<Object>> blackSlots;
  Ref<Object> card;
  Ref<Object> shorterStreak;
  Ref<Object> glow;
  Ref<SolitaireController> level;
};

}  // namespace ambrel
