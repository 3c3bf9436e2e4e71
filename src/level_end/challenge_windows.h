// A challenge level's windows: the quit window that the no-more-moves button opens, with a mark for
// each of the two tasks (clear the table, follow the sequence); the fail window of a table cleared off
// the sequence; and the panel's change once the sequence is followed to its end.
#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "table/table.h"

namespace ambrel {

class ChallengeSequencer;
class LevelEnd;
class Object;
class SolitaireController;
class WindowBaseOld;

class ChallengeWindows : public Component {
 public:
  static constexpr float kSequenceScale = 0.65f;
  static constexpr float kMarksAfterOpening = 0.33f;
  static constexpr float kSecondMarkDelay = 0.5f;
  static constexpr float kMarkStartScale = 3.25f;
  static constexpr float kMarkSeconds = 0.5f;
  static constexpr float kPanelMargin = 1.75f;
  static constexpr float kPanelChangeDelay = 1.25f;
  static constexpr float kPanelChangeSeconds = 1.0f;

  Ref<SolitaireController> level;
  Ref<LevelEnd> levelEnd;
  Ref<WindowBaseOld> quitWindow;
  Ref<WindowBaseOld> failWindow;
  // The level's challenge panel: "panel" (the frame), "sequence" and "remove_all_cards".
  Ref<Object> challengePanel;

  void Fields(FieldVisitor& f) override;

  // The state restored when the player keeps playing.
  void ShowChallengesQuitWindow(bool gameAborted);
  void KeepPlaying();
  void GiveUp();
  // Part of the ending: runs until the player has closed it.
  Routine ShowChallengesFailWindow();
  void OnChallengeComplete();
  bool QuitWindowOpen() const;

  static void FadeCheckmark(Object& mark, float delay);

 protected:
  void Update(float dt) override;

 private:
  ChallengeSequencer* PanelSequencer() const;
  void BuildSequence(Object& root);
  bool TableCleared() const;
  bool ChallengeCompleted() const;

  ELevelState stateBeforeQuitWindow = ELevelState::Ready;
  bool gameAborted = false;
  bool listening = false;
};

}  // namespace ambrel
