// The home overlay's side of the collection event, the small event and the seasonal trophy: the event
// buttons' pictures, the reward boxes that pop onto the event button, the event's main reward, the
// departure of an expired trophy, and the small event's window. Everything shown here was credited
// before it is shown.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class CollectionEventData;
class CollectionEventState;
class Dashboard;
class Object;
class RewardContainer;

class EventPresenter {
 public:
  static constexpr float kBoxSpacing = 0.15f;
  static constexpr float kBoxScale = 0.25f;
  static constexpr float kBoxPop = 0.5f;
  static constexpr float kBoxPopDelay = 0.2f;
  static constexpr int kBoxTopOrder = 20;
  static constexpr int kSmallEventBarRange = 50;

  explicit EventPresenter(Dashboard& dashboard) : dashboard(dashboard) {}

  // The event button's picture, shown while the event runs and its end has not been shown.
  void SetupCollectionEventStuffIfNeeded();
  void SetupAndShowSmallEventSceneObjects();
  // The shared reward window back in its default look.
  void ResetCongratulationsWindow();

  // The pieces' coins and, with the whole collection, the main prize and the trophy; the collect press
  // finishes the event.
  Routine ShowEventMainReward();
  // One box on the event button for every tier reached and not yet paid, each behind the one before.
  std::vector<Ref<RewardContainer>> CreateRewardContainers(const CollectionEventData& event,
                                                           const CollectionEventState& state);
  Routine ShowAwardExpiredAnimation();

  void OpenSmallEventWindowButton();
  void ToggleSmallEventMoreInfo();

  const std::string& CollectionEventAtlas() const { return collectionEventAtlasAssetName; }

 private:
  Routine SmallEventWindowFlow();
  void GlowEffect(Object& window);

  Dashboard& dashboard;
  std::string collectionEventAtlasAssetName;
  std::string smallEventAtlasAssetName;
};

}  // namespace ambrel
