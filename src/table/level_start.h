// The start of a level: the deal, the scattered coins, the deck, the intro in which the cards come in
// one by one (a tap skips it), and its end, which draws the first card.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/routine.h"

namespace ambrel {

class Object;
class SolitaireController;

class LevelStart {
 public:
  static constexpr float kIntroStep = 0.06f;
  static constexpr int kCoinPortions = 5;
  static constexpr float kZoomInLength = 3;
  static constexpr float kCameraDrop = 1.8f;
  static constexpr float kChallengeLessonDelay = 0.75f;

  explicit LevelStart(SolitaireController& level) : level(level) {}

  void StartLevel();
  void StartIntro();
  // The texts of the intro and of the finish button, in the player's language.
  void ShowTexts();
  // True when no card still waits.
  bool UpdateCardsIntro(float dt);
  bool IsCardsIntroValid() const;
  void ShowWaitingCards();
  void ScatterCoinsOnCards(int total);
  Routine FinishIntro();

 private:
  void ShowIntroTitles();
  void StartCameraIntro();
  static void FoldWarning(Object& warning);
  SolitaireController& level;
  // Where the scene's camera rests, taken before its first move.
  std::optional<glm::vec3> cameraInitPos;
};

}  // namespace ambrel
