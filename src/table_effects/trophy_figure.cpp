/*
 * Keeps a Ref to the figure that FindAndAssign has found; until there is one, showing, hiding and
 * sending off do nothing. A "$" figure is passed to the DashboardController by its name so that it
 * moves with the head-up groups, and its own active flag is switched as well.
 */
#include "table_effects/trophy_figure.h"

#include "app/asset_references.h"
#include "app/dashboard_controller.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "table/table_access.h"

namespace ambrel {

namespace {

bool InGroups(const Object& o) { return o.Name().find('$') != std::string::npos; }

}  // namespace

// The id and the atlas name are stored before the search, so they can be asked for even when no
// figure is found: "spring" gives "event_spring_gfx_common".
void TrophyFigure::FindAndAssign(const std::string& id, Object* candidates) {
  figure = Ref<Object>();
  trophyId = id;
  atlas = id.empty() ? std::string() : "event_" + id + "_gfx_common";
  if (id.empty()) return;
  Object* found = nullptr;
  for (Object* o : access.GroupObjects())
    if (o->Name().find(id) != std::string::npos) found = o;
  if (!found && candidates)
    for (int i = 0; i < candidates->ChildCount(); ++i)
      if (Object& child = candidates->Child(i); child.Name().find(id) != std::string::npos) found = &child;
  if (!found) return;
  figure = *found;
  if (auto* picture = found->Get<ABSpriteReference>()) picture->Set(atlas, "trophy");
}

void TrophyFigure::HideInstantly() {
  Object* o = figure.Get();
  if (!o) return;
  if (InGroups(*o))
    if (DashboardController* groups = access.Groups()) groups->HideUIComponentsInstantly({o->Name()});
  o->SetActive(false);
}

void TrophyFigure::Show() {
  Object* o = figure.Get();
  if (!o) return;
  if (InGroups(*o))
    if (DashboardController* groups = access.Groups()) groups->ShowUIComponents({o->Name()});
  o->SetActive(true);
}

void TrophyFigure::Hide() {
  Object* o = figure.Get();
  if (!o) return;
  if (!InGroups(*o)) {
    o->SetActive(false);
    return;
  }
  if (DashboardController* groups = access.Groups()) groups->HideUIComponents({o->Name()});
  // The timer belongs to the level object and holds the figure by Ref, so a figure destroyed
  // within the half second is passed over.
  Ref<Object> ref = *o;
  Engine::Current().tweens().Call(access.LevelObject(), kHideDelay, [ref] {
    if (ref) ref->SetActive(false);
  });
}

void TrophyFigure::Bump(Object& object) {
  object.transform().SetLocalScale(glm::vec3(kBumpScale));
  // The end scale is 1, whatever the object's scale was before the bump.
  Engine::Current().tweens().Scale(object, glm::vec3(1), kBumpSeconds).Ease(Ease::OutBack);
}

void TrophyFigure::SendOff() const {
  Object* o = figure.Get();
  if (!o) return;
  Bump(*o);
  if (auto* particles = o->GetInChildren<ParticleSystem>(true)) particles->Play();
  Engine::Current().tweens().TurnBy(*o, {0, 0, kSendTurn}, kSendTurnSeconds).Ease(Ease::OutBack);
}

}  // namespace ambrel
