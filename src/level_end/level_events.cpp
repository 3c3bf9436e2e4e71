/*
 * Takes a snapshot of the profile's trophy, pet and events in one pass. The order inside matters:
 * the pet's id and fed state and both enabled flags are set before the dolphin's branch, which
 * reads them from the half-built result and sets at most one drawn flag.
 */
#include "level_end/level_events.h"

#include "engine/log.h"
#include "state/game.h"
#include "state/helpers.h"
#include "state/player.h"

namespace ambrel {

namespace {
constexpr int kDolphinDrawMax = 10, kDolphinDrawCollection = 5;
}  // namespace

LevelEventFlags LevelEventFlags::AtLevelStart(bool storyLevel) {
  LevelEventFlags f;
  PlayerState& p = Player::State();
  if (Game::IsTrophyActive()) {
    f.trophyId = p.EventTrophy()->Id();
    f.trophyAtlasAssetName = "event_" + f.trophyId + "_gfx_common";
  }
  if (Game::IsPetActive()) {
    f.petId = p.Pets().SelectedPetId();
    f.petAtlasAssetName = f.petId;
  }
  f.isSelectedPetFed = p.Pets().HasAnyPet() && p.Pets().IsSelectedPetFed();
  // The events take part in story levels only; their pictures are named whenever they run.
  f.isSmallEventEnabled = storyLevel && Game::IsSmallEventActive();
  f.isCollectionEventEnabled = storyLevel && Game::IsEventActive();
  // On a challenge level with a running event the atlas is named, while the event's name stays
  // empty and its flag false.
  if (Game::IsSmallEventActive()) {
    const std::string& id = p.SmallEvent()->Id();
    f.smallEventAtlasAssetName = "small_event_" + id;
    if (f.isSmallEventEnabled) f.smallEventName = id;
  }
  if (Game::IsEventActive()) {
    const std::string& id = p.CollectionEvent()->EventId();
    f.eventAtlasAssetName = "event_" + id + "_gfx_common";
    if (f.isCollectionEventEnabled) f.collectionEventName = id;
  }
  if (f.IsFedPet("dolphin")) {
    if (f.isSmallEventEnabled) {
      // With both events on, a draw of 6 to 10 serves the collection event and 1 to 5 the small
      // one; with a single event on, no draw is made.
      if (f.isCollectionEventEnabled && Helpers::RandomRange(1, kDolphinDrawMax) > kDolphinDrawCollection)
        f.isCollectionEventDrawnByDolphin = true;
      else
        f.isSmallEventDrawnByDolphin = true;
    } else if (f.isCollectionEventEnabled) {
      f.isCollectionEventDrawnByDolphin = true;
    }
    Log::Info("{}", f.isSmallEventDrawnByDolphin        ? "Dolphin has drawn small event"
                    : f.isCollectionEventDrawnByDolphin ? "Dolphin has drawn collection event"
                                                        : "Dolphin has drawn no event");
  }
  return f;
}

}  // namespace ambrel
