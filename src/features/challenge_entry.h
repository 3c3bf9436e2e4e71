// The entry window of a location's next challenge: its number, the place, the sequence to play, and
// what entering costs (the trophy's free entry, else a level ticket, else coins). Its enter button pays
// and hands the challenge to the table; short of all three, the shop opens.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "state/names.h"

namespace ambrel {

class ChallengeView;
class Object;

class ChallengeEntry {
 public:
  static constexpr float kSequenceScale = 0.85f;

  explicit ChallengeEntry(ChallengeView& view) : view(view) {}

  // The board's play button: only while the home screen is free.
  void OpenEnterChallengeWindow(const std::string& location);
  // The window's close button and shade.
  void CloseEnterChallengeWindow();
  void EnterChallengeButton(const std::string& location);
  // A press during the window's opening is ignored: a close then would be dropped.
  bool RefusedDuringOpening() const;
  // The lesson that points at the sequence the first time the window opens.
  static void RegisterLesson(ChallengeView& view);

  // The boosters chosen for the challenge, in the order they play; handed over with the entry.
  std::vector<EBooster> chosenBoosters;

 private:
  Routine WindowFlow();
  void SetupWindow(const std::string& location);
  void FillPrice(Object& root);

  ChallengeView& view;
};

}  // namespace ambrel
