// The house's start-up sequence and main loop as ordered lists that each screen and feature fills,
// as the lessons fill the tutorial machine: the house and every feature register their own steps once a
// run, and the house runs whatever the list holds, in the fixed order of the step numbers. A number
// that nothing registered is skipped; a number may hold several entries, which run in the order of
// registering.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/routine.h"

namespace ambrel {

class HouseController;

// The start-up sequence, in the order it runs.
enum class EStartupStep {
  Opening = 1,
  NewContent,
  DailyReward,
  CollectionEventStart,
  JumpToEventScreen,
  NewOffers,
  QuestCompletion,
  EndOfStory,
  QuestModeAndNextQuest,
  HourlyCoinsIntroduction,
  EventTierRewards,
  EventEndOrMainReward,
  SmallEventStart,
  SmallEventReward,
  SmallEventEnd,
  DialogueBetweenLocations,
  ChallengesUnlock,
  ReviewRequest,
  SyncAndHandOver,
};

// The main loop's checks, in the order each pass runs them.
enum class EMainLoopCheck {
  AwardStatus = 1,
  CoinJarFlight,
  ActiveOffer,
  PermissionRequest,
  CrossPromo,
};

class HouseSteps {
 public:
  // A step that presents: it runs to its end before the next starts.
  using Flow = std::function<Routine(HouseController&)>;
  // A step that only decides or records: it takes no frame.
  using Action = std::function<void(HouseController&)>;

  HouseSteps();
  ~HouseSteps();
  HouseSteps(const HouseSteps&) = delete;
  HouseSteps& operator=(const HouseSteps&) = delete;

  // The run's list; none outside a run.
  static HouseSteps* Instance() { return instance; }

  void Register(EStartupStep step, Flow flow);
  void Register(EStartupStep step, Action action);
  void Register(EMainLoopCheck check, Flow flow);

  struct Entry {
    Flow flow;
    Action action;
  };
  // Every registered start-up entry, in the order they run.
  std::vector<const Entry*> Startup() const;
  // Every registered check, in the order a pass runs them.
  std::vector<const Flow*> Checks() const;

 private:
  static constexpr int kStartupSteps = static_cast<int>(EStartupStep::SyncAndHandOver);
  static constexpr int kChecks = static_cast<int>(EMainLoopCheck::CrossPromo);
  static int Index(EStartupStep step) { return static_cast<int>(step) - 1; }
  static int Index(EMainLoopCheck check) { return static_cast<int>(check) - 1; }

  std::array<std::vector<Entry>, kStartupSteps> startup;
  std::array<std::vector<Flow>, kChecks> checks;
  HouseSteps* previous = nullptr;
  static inline HouseSteps* instance = nullptr;
};

}  // namespace ambrel
