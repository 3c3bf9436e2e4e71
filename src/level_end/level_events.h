// What a level knows from its start about the player's seasonal trophy, pet and events: which run, the
// picture atlases they use, and which event a fed dolphin serves. Fixed when the level starts, so that a
// profile changed during play (a sync) changes nothing of this level.
#pragma once

#include <string>

namespace ambrel {

struct LevelEventFlags {
  std::string trophyId;  // empty without an active trophy
  std::string petId;     // the selected pet, empty without one
  bool isSmallEventEnabled = false;
  bool isCollectionEventEnabled = false;
  bool isSelectedPetFed = false;
  bool isCollectionEventDrawnByDolphin = false;
  bool isSmallEventDrawnByDolphin = false;
  std::string trophyAtlasAssetName, petAtlasAssetName, smallEventAtlasAssetName, eventAtlasAssetName;
  std::string collectionEventName, smallEventName;

  // From the profile, for a story level or a challenge level; the dolphin's draw is made here.
  static LevelEventFlags AtLevelStart(bool storyLevel);
  bool IsThisTrophyActive(const std::string& id) const { return !trophyId.empty() && trophyId == id; }
  bool IsThisPetSelected(const std::string& id) const { return !petId.empty() && petId == id; }
  // The selected pet is fed and is this one.
  bool IsFedPet(const std::string& id) const { return isSelectedPetFed && IsThisPetSelected(id); }
};

}  // namespace ambrel
