// Plays on from whatever the screen shows, as a patient player would: the level bot plays each table, and
// everywhere else the pilot taps what moves the game on (a claim, a lesson's shade, a play button), never
// what sells, the settings, a sign-in or a web link. The trials of a whole career, of kills, of damaged
// files and of the economy stand on it, and so do the checks they make at every rest.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace ambrel {

// A trial's size from the environment variable NAME, else the short form that runs with the tests.
int TrialSize(const char* name, int shortSize);

class Pilot {
 public:
  explicit Pilot(Harness& game) : game(game) {}

  // One move: a stretch of the bot's play, or one tap and a moment after it. False when the screen offers
  // nothing to press.
  bool Step();
  // Steps until the condition holds; false when it still does not after `steps`.
  template <class Condition>
  bool StepUntil(Condition condition, int steps) {
    for (int i = 0; i < steps; ++i) {
      if (condition()) return true;
      Step();
    }
    return condition();
  }

  // The house, started, with nothing open over it but the next level's window: a play button takes a tap.
  bool AtRest() const;
  // The button that the next Step would tap, if any.
  std::optional<ScreenButton> NextTap() const;
  // Taps the button whose path ends with PATH once a tap reaches it, and lets a moment pass; false when
  // none comes within `seconds`.
  bool Press(std::string_view path, double seconds = 3);
  // At a test ad: watched to its end, or closed before its countdown.
  bool SeeAdThrough(bool watched);
  // Steps until the house is at rest, its lock Ready (or held by the next level's window) and no lesson
  // running or screen fading; false after `steps`.
  bool ComeToRest(int steps = 300);
  // The house at rest as ComeToRest waits for it.
  bool Rested() const;
  // Closes the next level's window when it is open over the house, for the house's own buttons, once its
  // close button takes a tap (within `seconds`: the window opens with an animation); false when none is.
  bool CloseTheLevelWindow(double seconds = 3);
  // Lets the house's main loop open the next level's window, as it does a moment after coming to rest
  // from a won level, and closes it, pressing again while it still opens: the house with nothing over it. False when it
  // does not close.
  bool CloseLevelEntry();
  // With the next level's window open over the house, closes it for the house's own buttons and takes
  // what the house presents meanwhile (a dialogue, a lesson, the first free pack of a booster, whose
  // ceremony keeps the window open), until the house rests with its lock Ready or a table loads (a lesson's
  // level that the house starts by itself); false when neither comes within `steps`.
  bool Settle(int steps = 120);
  // Before each tap on a level entry, coins enough for it are put in the profile; off, the player has
  // only the coins the game gave.
  bool topUpCoins = true;
  // At a blocked table with an empty deck, deck restores bought (with coins put in the profile for them)
  // before the finish offer is taken.
  int restoresATable = 0;
  // The coin jar's offer, whenever it is shown, bought through the store's test sheet.
  bool buyTheJar = false;

 private:
  Harness& game;
  int restoresBought = 0;
};

// Levels won, the story's and the idle line's together.
int LevelsWon();
// A pilot plays on, buying up to `restoresATable` deck restores at a blocked table, until the next level is
// won and the house is at rest; false when that does not come within `steps` of its steps.
bool PlayToTheNextWin(Harness& game, int restoresATable, int steps = 600);

// What the loaded scenes hold: every object, active or not, and the live components, also by scene and
// type ("rooms SpriteRenderer"). Counted apart too: the rooms' items, the quests' items standing in the
// house and the old pieces they replace, which grow as the player restores the house; and the next
// level's window, when it is open.
struct SceneCensus {
  int objects = 0;
  int live = 0;
  int roomItems = 0;
  int levelEntry = 0;
  // The live components other than those two parts: like for like from one rest to another.
  int Steady() const { return live - roomItems - levelEntry; }
  std::map<std::string, int> liveByKind;
};
SceneCensus TakeCensus();

// The loaded scenes, the home screen's lock, the house's state and what takes a tap, for a failure's message.
std::string DescribeScreen(const Harness& game);

// Keys that a visible label shows and the loaded string table lacks.
std::vector<std::string> MissingTextKeys();
// What each coin counter on screen shows, when it has come to rest.
std::vector<int> ShownCoins();

}  // namespace ambrel
