// The entry window of a location's next challenge: its number, the place, the sequence to play, what
// entering costs (the trophy's free entry, else a level ticket, else coins), the ad that lowers the coin
// price and the boosters to take along. Its enter button pays and hands the challenge to the table with
// the chosen boosters; short of all three, the shop opens.
#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/routine.h"
#include "home/entry_window_parts.h"

namespace ambrel {

class ChallengeView;
class Object;

class ChallengeEntry {
 public:
  static constexpr float kSequenceScale = 0.85f;

  explicit ChallengeEntry(ChallengeView& view);

  // The board's play button: only while the home screen is free.
  void OpenEnterChallengeWindow(const std::string& location);
  // The window's close button and shade.
  void CloseEnterChallengeWindow();
  void EnterChallengeButton(const std::string& location);
  // A press during the window's opening is ignored: a close then would be dropped.
  bool RefusedDuringOpening() const;
  // The lesson that points at the sequence the first time the window opens.
  static void RegisterLesson(ChallengeView& view);

 private:
  Routine WindowFlow();
  void SetupWindow(const std::string& location);

  ChallengeView& view;
  // The price, the ad offer and the booster slots, as the story level's entry has them too.
  EntryWindowParts parts;
};

}  // namespace ambrel
