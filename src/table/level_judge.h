// After every move: is the level won, still open, or blocked? A won level starts its final bonuses
// once; a blocked one with an empty deck offers to finish.
#pragma once

#include <string>

namespace ambrel {

class SolitaireController;

enum class ELevelResult { Open = 0, Won, Blocked };

class LevelJudge {
 public:
  static constexpr float kNoMoreMovesPause = 0.5f;
  static constexpr float kNoMoreMovesLessonDelay = 0.6f;

  explicit LevelJudge(SolitaireController& level) : level(level) {}

  ELevelResult CheckLevelResult() const;
  void HandleNoMoreMovesAndLevelEnd();
  void HideNoMoreMoves(bool dontCountIgnored);
  void ShowNoMoreMoves();
  bool AreOpenMatchesAvailable() const;
  void RefreshHints();
  // The loop's share: the pause of NoMoreMoves.
  void Update(float dt);

  int noMoveMovesCount = 0;
  bool isNoMoreMovesButton = false;
  float stateChangeDelay = 0;
  // Effects that will still change the table (a magnet pull, a key or power-up collection): their own
  // result check decides, so a Blocked verdict waits for them.
  int pendingEffects = 0;
  int finalBonusesStarted = 0;

 private:
  SolitaireController& level;
};

}  // namespace ambrel
