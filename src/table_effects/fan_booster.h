// The fan: a pinwheel spins in the middle of the table while three table cards fly a clockwise spiral
// around the screen's middle and drop into the deck under its top card. The open cards go first, then
// the keys, then any obstacle; the cards they leave free turn up at the end. With the summer solstice
// trophy its figure kicks one more card straight into the deck.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Card;
class Object;
class TableAccess;
class TrophyFigure;

class FanBooster {
 public:
  static constexpr float kPinwheelTurn = -1500, kPinwheelSpin = 4, kPinwheelFade = 0.5f;
  static constexpr float kSpiralSeconds = 2.5f, kTurnToPath = 0.3f, kLeaveMin = 0.2f, kLeaveMax = 1.0f;
  static constexpr float kSpiralsWait = 3.5f, kAfterSpirals = 1, kAfterTrophy = 1;
  // Where the spiral's direction at its start is read.
  static constexpr float kStartShare = 0.001f;

  // Built once a run, each in deal order; a card picked leaves all three.
  struct Candidates {
    std::vector<Ref<Card>> open, keys, obstacles;
  };

  FanBooster(const TableAccess& access, TrophyFigure& trophy) : access(access), trophy(trophy) {}

  // The parent of the pinwheel ("pinwheel", with its glow "pinwheel/pinwheel_glow_x4").
  Ref<Object> fxRoot;

  Routine FanBoosterEffect();
  Candidates BuildCandidates() const;
  // The next card, or none when no table card without a power-up is left.
  Card* ChooseCardForFanEffect(Candidates& lists) const;
  // The points of a spiral from `start`: the start twice, the ring from the point after its own quarter
  // of the screen, clockwise to the top, and the top once more.
  static std::vector<glm::vec3> SpiralPath(glm::vec3 start);
  void FlySpiralAndKickToDeck(Card& card);

 private:
  // False when the card is used up where it lies (a standalone key) or was already gone.
  bool TakeOffTable(Card& card, const char* logPrefix) const;
  void SpinPinwheel() const;
  const TableAccess& access;
  TrophyFigure& trophy;
};

}  // namespace ambrel
