#include "table/level_screen_groups.h"

#include <string>
#include <vector>

#include "app/dashboard_controller.h"
#include "engine/component_types.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelScreenGroups);

LevelScreenGroups::LevelScreenGroups() = default;
LevelScreenGroups::~LevelScreenGroups() = default;

LevelScreenGroups& LevelScreenGroups::Of(Component& asker) {
  if (Scene* scene = asker.object().GetScene())
    if (auto* found = scene->FindComponent<LevelScreenGroups>(true)) return *found;
  return asker.object().Add<LevelScreenGroups>();
}

DashboardController* LevelScreenGroups::Get() {
  if (groups) return groups.get();
  Scene* scene = object().GetScene();
  if (!scene) return nullptr;
  std::vector<Object*> found;
  for (int r = 0; r < scene->RootCount(); ++r)
    if (Object& o = scene->Root(r); o.Name().starts_with('$')) found.push_back(&o);
  if (found.empty()) return nullptr;
  groups = std::make_unique<DashboardController>(
      found, std::vector<std::string>{kDeckRestoreGroup, SolitaireController::kNoMoreMovesGroup,
                                      "$left_event_collection", "$left_small_event", "$top_stars_panel", kUndoGroup,
                                      "$left_small_event_info", "$top_challenges_panel"});
  return groups.get();
}

void LevelScreenGroups::Update(float dt) {
  if (!groups) return;
  groups->Update(dt);
  SolitaireController* level = table.Get();
  groups->ReturnWhenFree(dt, level && level->IsViewReady());
}

}  // namespace ambrel
