// The collection event's screen (scene "event"): the pieces held, the token bar of the current tier, the
// deadline and the prizes. Leaving a running event only goes home; leaving one that is over or complete
// pays it out: 500 coins a piece, and with every piece the main prize and the event's trophy for a week.
// The home screen shows those coins arriving and then finishes the event.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class CollectionEventData;
class CollectionEventState;
class Object;

class EventController : public Component {
 public:
  enum class EState { None = 0, Ready, Starting, Close };

  static constexpr const char* kScene = "event";
  static constexpr const char* kHouse = "house";

  Ref<Object> normalView;
  Ref<Object> rewardView;
  Ref<Object> rewardFullCollectionView;

  void Fields(FieldVisitor& f) override;

  bool IsReady() const { return state == EState::Ready; }
  EState State() const { return state; }
  // The screen's way out; bound to its buttons.
  void ExitEventView();
  void CloseEvent();
  void SetupEventScreen();
  void SetItems();

  // The payout of an event that is over or complete: credits the pieces and, with all of them, the main
  // prize and the trophy; marks the end shown. Returns the coins the home screen is to show arriving.
  static int PayOut(CollectionEventState& event, const CollectionEventData& data);
  // The hourly coins and the coin jar keep their timing when a vacation trophy goes or comes.
  static void HandleActiveTrophyOnReplace();
  static void HandleTrophyStart();
  // A vacation trophy's end: the hourly coins and the jar keep the moment they were due under it.
  static void KeepHourlyCoinsDueAfterVacation();

 protected:
  void Start() override;

 private:
  Routine Run();
  // Asks for the house every frame until the switcher takes it: a press during the fade-in is refused.
  Routine GoHome();
  bool EventOver() const;

  EState state = EState::None;
  CollectionEventState* eventState = nullptr;
  const CollectionEventData* eventData = nullptr;
  std::string eventId;
  std::string commonAtlasAssetName;
  std::string windowAtlasAssetName;
};

}  // namespace ambrel
