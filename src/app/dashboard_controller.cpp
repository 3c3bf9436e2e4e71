/*
 * Keeps two lists of names, shown and hidden, and turns them into slides. Requests only edit the
 * lists and set isDirty; Pass then compares each object with its recorded default position and
 * starts the tweens needed. Update runs Pass on a timer, while the instant calls run it at once
 * with zero-length tweens. What counts as shown is decided by the shown list alone, and the hidden
 * list holds the names that ShowAllUIComponents must leave out. Both lists go by object name,
 * whereas default positions are tied to the objects themselves.
 */
#include "app/dashboard_controller.h"

#include "app/tween_ex.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace ambrel {

namespace {

// Compared with a squared length, so two positions match when they lie within about 0.00001 units
// of each other.
constexpr float kSameSpot = 9.99999944e-11f;

bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
// Keeps repeated requests for one name from piling up, so that a single RemoveFirst undoes them.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  if (!Has(list, name)) list.push_back(name);
}
void RemoveFirst(std::vector<std::string>& list, const std::string& name) {
  auto it = std::find(list.begin(), list.end(), name);
  if (it != list.end()) list.erase(it);
}
bool AtSpot(const Object& o, glm::vec3 spot) {
  glm::vec3 d = o.transform().LocalPosition() - spot;
  return glm::dot(d, d) < kSameSpot;
}

}  // namespace

// Each default is read before the object moves, because both the hidden spot and the way back are
// worked out from it. Names hidden from the start go out with a zero-length tween and never enter
// the shown list.
DashboardController::DashboardController(const std::vector<Object*>& objects,
                                         const std::vector<std::string>& hiddenByDefault)
    : hiddenComponents(hiddenByDefault) {
  for (Object* o : objects) {
    glm::vec3 local = o->transform().LocalPosition();
    objectsAndDefaultPos.push_back({o, local});
    objectsAndDefaultWorldPos.push_back({o, o->transform().WorldPosition()});
    if (Has(hiddenComponents, o->Name()))
      SlideOut(*o, local, true);
    else
      shownComponents.push_back(o->Name());
  }
  for (const Default& d : objectsAndDefaultPos) componentsNames.push_back(d.object->Name());
}

// The offset is taken from the default position, not the current one, so repeated hiding never
// drifts. A "$down" object with default (2, 3, 0) hides at (2, -2, 0), and a "$left" one at (-8,
// 3, 0). A name with none of the four prefixes hides at the local origin.
glm::vec3 DashboardController::HiddenPosition(const std::string& name, glm::vec3 d) {
  if (name.starts_with("$down")) return {d.x, d.y - 5, d.z};
  if (name.starts_with("$top")) return {d.x, d.y + 5, d.z};
  if (name.starts_with("$left")) return {d.x - 10, d.y, d.z};
  if (name.starts_with("$right")) return {d.x + 10, d.y, d.z};
  return glm::vec3(0);
}

DashboardController::Default* DashboardController::Find(std::vector<Default>& list, const Object* o) {
  for (Default& d : list)
    if (d.object.Get() == o) return &d;
  return nullptr;
}

// Names need not be unique: the last live match in the list wins. Entries whose object is gone are
// passed over.
const DashboardController::Default* DashboardController::LastNamed(const std::vector<Default>& list,
                                                                   const std::string& name) {
  const Default* found = nullptr;
  for (const Default& d : list)
    if (Object* o = d.object.Get(); o && o->Name() == name) found = &d;
  return found;
}

// Starts from where the object is now, so a slide can be turned round halfway without a jump.
void DashboardController::SlideOut(Object& o, glm::vec3 defaultPosition, bool instant) {
  TweenEx::MoveLocal(o, o.transform().LocalPosition(), HiddenPosition(o.Name(), defaultPosition),
                     instant ? 0 : kSlideSeconds)
      .Ease(Ease::InSine);
}

// A hidden object still on its way somewhere is sent out again from where it is; one resting at its
// hidden spot is left alone.
void DashboardController::Pass(bool instant) {
  // With no request since the last pass there is nothing to compare, and running tweens are left
  // to finish.
  if (!isDirty) return;
  Tweens& tweens = Engine::Current().tweens();
  for (const Default& d : objectsAndDefaultPos) {
    Object* o = d.object.Get();
    if (!o) continue;
    // Only the shown list is asked. A name in neither list, as after HideAllUIComponents,
    // therefore slides out like a hidden one.
    if (Has(shownComponents, o->Name())) {
      if (!AtSpot(*o, d.position))
        TweenEx::MoveLocal(*o, o->transform().LocalPosition(), d.position, instant ? 0 : kSlideSeconds)
            .Ease(Ease::OutSine);
    } else if (AtSpot(*o, d.position) || tweens.IsTweening(*o)) {
      SlideOut(*o, d.position, instant);
    }
  }
  isDirty = false;
}

// The timer restarts from zero instead of carrying the remainder, so timed passes are never less
// than updateInterval apart.
void DashboardController::Update(float dt) {
  time += dt;
  if (time >= updateInterval) {
    Pass(false);
    time = 0;
  }
}

// Time is not counted while a request still waits for its pass. With frames of 0.04 s the sum goes
// 0.04, 0.08, 0.12, so the third free frame brings the objects back. Names in the hidden list stay
// out, since ShowAllUIComponents skips them.
void DashboardController::ReturnWhenFree(float dt, bool free) {
  if (isDirty || isInDefaultState || !free) return;
  freeTime += dt;
  if (freeTime < kReturnDelay) return;
  ShowAllUIComponents();
  freeTime = 0;
}

// Moves each name from the hidden list to the shown one, which also lifts a lasting hide. Motion
// starts at the next pass.
void DashboardController::ShowUIComponents(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    AddOnce(shownComponents, n);
    RemoveFirst(hiddenComponents, n);
  }
  isDirty = true;
  isInDefaultState = true;
}

// The names enter the hidden list, so neither ShowAllUIComponents nor the automatic return brings
// them back.
void DashboardController::HideUIComponents(const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    AddOnce(hiddenComponents, n);
    RemoveFirst(shownComponents, n);
  }
  isDirty = true;
  isInDefaultState = false;
}

// Nothing to do only when exactly the controlled names that are not hidden are shown: comparing the
// counts alone would take a list of unrelated names for a full one and never bring hidden objects back.
void DashboardController::ShowAllUIComponents() {
  std::vector<std::string> wanted;
  for (const Default& d : objectsAndDefaultPos)
    if (Object* o = d.object.Get(); o && !Has(hiddenComponents, o->Name())) wanted.push_back(o->Name());
  // Sorted copies are compared because the shown list follows the order of requests, while the
  // wanted one follows the order of control.
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  if (sorted(wanted) == sorted(shownComponents)) return;
  shownComponents = wanted;
  isDirty = true;
  isInDefaultState = true;
}

// Leaves the hidden list alone. That keeps the difference between names cleared for the moment,
// which ShowAllUIComponents restores, and names hidden on purpose.
void DashboardController::HideAllUIComponents() {
  shownComponents.clear();
  isDirty = true;
  isInDefaultState = false;
}

// Replaces the shown list outright, so objects not named slide out. A name that is also in the
// hidden list shows for now, but is left out again at the next ShowAllUIComponents.
void DashboardController::ShowUIComponentsTemporarly(const std::vector<std::string>& names) {
  shownComponents = names;
  isDirty = true;
  isInDefaultState = false;
}

// The pass covers all controlled objects, so earlier requests still waiting are carried out
// instantly too.
void DashboardController::ShowUIComponentsInstantly(const std::vector<std::string>& names) {
  ShowUIComponents(names);
  Pass(true);
}

void DashboardController::HideUIComponentsInstantly(const std::vector<std::string>& names) {
  HideUIComponents(names);
  Pass(true);
}

// Not the opposite of IsUIComponentHidden: after HideAllUIComponents a name can be neither visible
// nor hidden. Both answer from the lists at once, before any object has moved.
bool DashboardController::IsUIComponentVisible(const std::string& name) const { return Has(shownComponents, name); }
bool DashboardController::IsUIComponentHidden(const std::string& name) const { return Has(hiddenComponents, name); }

void DashboardController::AddObjectsToControl(const std::vector<Object*>& objects,
                                              const std::vector<std::string>* hiddenByDefault) {
  for (Object* o : objects) {
    const std::string& name = o->Name();
    if (Has(componentsNames, name)) {
      Log::Warning("[DC] Try to add object already controlled by DashboardController: " + name);
      continue;
    }
    componentsNames.push_back(name);
    glm::vec3 local = o->transform().LocalPosition();
    // An object already recorded under a different name has its default refreshed instead of
    // getting a second entry.
    if (Default* known = Find(objectsAndDefaultPos, o))
      known->position = local;
    else
      objectsAndDefaultPos.push_back({o, local});
    if (hiddenByDefault && Has(*hiddenByDefault, name) && !Has(hiddenComponents, name)) {
      hiddenComponents.push_back(name);
      SlideOut(*o, local, true);
    }
    if (!Has(hiddenComponents, name)) shownComponents.push_back(name);
  }
}

void DashboardController::RemoveControlledObjects(const std::vector<Object*>& objects) {
  for (Object* o : objects) {
    const std::string& name = o->Name();
    if (!Has(componentsNames, name)) {
      Log::Warning("[DC] Try to remove object that is not controlled by DashboardController: " + name);
      continue;
    }
    RemoveFirst(componentsNames, name);
    RemoveFirst(shownComponents, name);
    RemoveFirst(hiddenComponents, name);
    std::erase_if(objectsAndDefaultPos, [o](const Default& d) { return d.object.Get() == o; });
  }
}

// Shifts only the recorded defaults. The objects themselves stay put until a later pass finds the
// shown ones away from their spot.
void DashboardController::ApplyOffsetToComponents(float dx, float dy) {
  for (auto* list : {&objectsAndDefaultPos, &objectsAndDefaultWorldPos})
    for (Default& d : *list) d.position += glm::vec3(dx, dy, 0);
}

void DashboardController::ApplyOffsetToComponents(float dx, float dy, const std::vector<Object*>& objects) {
  for (Object* o : objects) {
    Default* local = Find(objectsAndDefaultPos, o);
    Default* world = Find(objectsAndDefaultWorldPos, o);
    // An object lacking either default is skipped, so its two records never shift apart.
    if (!local || !world) continue;
    local->position += glm::vec3(dx, dy, 0);
    world->position += glm::vec3(dx, dy, 0);
  }
}

// An object added after construction has no world default; only its local one moves.
void DashboardController::ChangeObjectXPosition(const std::string& name, float x) {
  Default* local = nullptr;
  for (Default& d : objectsAndDefaultPos)
    if (Object* o = d.object.Get(); o && o->Name() == name) local = &d;
  if (!local) {
    Log::Warning("Try to move object which does not exist in dashboard controller!!!");
    return;
  }
  Object& o = *local->object;
  local->position.x = x;
  if (Default* world = Find(objectsAndDefaultWorldPos, &o)) world->position.x = x;
  glm::vec3 p = o.transform().LocalPosition();
  // Moves the object at once, without a tween, and keeps its current y and z, so a slide up or
  // down is not undone.
  o.transform().SetLocalPosition({x, p.y, p.z});
}

std::vector<Object*> DashboardController::ControlledObjects() const {
  std::vector<Object*> out;
  for (const Default& d : objectsAndDefaultPos)
    if (Object* o = d.object.Get()) out.push_back(o);
  return out;
}

// Searches the world defaults, which the constructor alone fills.
Object* DashboardController::GetControlledGameObject(const std::string& name) const {
  if (const Default* d = LastNamed(objectsAndDefaultWorldPos, name)) return d->object.Get();
  Log::Warning("Object is not controlled by dashboard controller!!!");
  return nullptr;
}

glm::vec3 DashboardController::GetObjectWorldDefaultPosition(const std::string& name) const {
  Object* o = GetControlledGameObject(name);
  if (!o) return glm::vec3(0);
  // The lookup above has already found a live entry by this name, so LastNamed finds it again
  // here.
  return LastNamed(objectsAndDefaultWorldPos, name)->position;
}

// The name is resolved to an object first and the default then matched by object, so both position
// getters speak of the same one when names repeat.
glm::vec3 DashboardController::GetObjectLocalDefaultPosition(const std::string& name) const {
  Object* o = GetControlledGameObject(name);
  if (!o) return glm::vec3(0);
  for (const Default& d : objectsAndDefaultPos)
    if (d.object.Get() == o) return d.position;
  return glm::vec3(0);
}

}  // namespace ambrel
