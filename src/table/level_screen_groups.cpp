#include "table/level_screen_groups.h"

#include <string>
#include <vector>

#include "app/camera_aspect.h"
#include "app/dashboard_controller.h"
#include "engine/component_types.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelScreenGroups);

namespace {

// A top bar rises and a bottom one drops by what shows beyond the band; the rest keep their places.
float PinShift(const Object& o, float beyondBand) {
  if (o.Name().starts_with("$top")) return beyondBand;
  if (o.Name().starts_with("$down")) return -beyondBand;
  return 0;
}

void Move(Object& o, float dy) {
  if (dy == 0) return;
  glm::vec3 p = o.transform().LocalPosition();
  o.transform().SetLocalPosition({p.x, p.y + dy, p.z});
}

}  // namespace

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
  // The bars take their places at the screen's edges before their places are recorded.
  beyondBand = CameraAspect::BeyondBandNow();
  for (Object* o : found) Move(*o, PinShift(*o, beyondBand));
  groups = std::make_unique<DashboardController>(
      found, std::vector<std::string>{kDeckRestoreGroup, SolitaireController::kNoMoreMovesGroup,
                                      "$left_event_collection", "$left_small_event", "$top_stars_panel", kUndoGroup,
                                      "$left_small_event_info", "$top_challenges_panel"});
  return groups.get();
}

// A screen that changes its shape takes the bars to its new edges, the deck row with them.
void LevelScreenGroups::KeepBarsAtTheEdges() {
  float now = CameraAspect::BeyondBandNow();
  if (now == beyondBand) return;
  Scene* scene = object().GetScene();
  for (int r = 0; scene && r < scene->RootCount(); ++r) {
    Object& o = scene->Root(r);
    float by = PinShift(o, now) - PinShift(o, beyondBand);
    if (by == 0) continue;
    Move(o, by);
    groups->ApplyOffsetToComponents(0, by, {&o});
  }
  beyondBand = now;
  if (SolitaireController* level = table.Get()) level->table.DropBottomRow(now);
}

void LevelScreenGroups::Update(float dt) {
  if (!groups) return;
  KeepBarsAtTheEdges();
  groups->Update(dt);
  SolitaireController* level = table.Get();
  groups->ReturnWhenFree(dt, level && level->IsViewReady());
}

}  // namespace ambrel
