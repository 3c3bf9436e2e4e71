/*
 * Turns the pointer of each frame, from the device or from the autoplay script, into hover, press,
 * release, click and swipe calls on buttons. Dispatch does the work in a fixed order: queued
 * whitelist edits, the choice of one collider, hover, press and then release. Between frames it
 * remembers the collider last under the pointer, the one pressed and where the press began, all
 * colliders held by Ref because handlers may destroy them. While the whitelist has entries, only
 * the colliders on it can be picked.
 */
#include "app/input_controller.h"

#include "app/autoplay.h"
#include "app/only_instance.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "state/helpers.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ambrel {

AMBREL_COMPONENT(InputController);

namespace {

// Null in gives null out, and the helpers below do nothing without a button, so callers may pass
// an empty pick or a destroyed collider.
ButtonBase* ButtonOf(const Collider* collider) { return collider ? collider->object().Get<ButtonBase>() : nullptr; }

void ShowHover(Collider* c) {
  if (ButtonBase* b = ButtonOf(c)) b->MouseEnterEvent();
}
void HideHover(Collider* c) {
  if (ButtonBase* b = ButtonOf(c)) b->MouseExitEvent();
}
void Pressed(Collider* c) {
  if (ButtonBase* b = ButtonOf(c)) b->MouseDownEvent();
}
void Released(Collider* c) {
  if (ButtonBase* b = ButtonOf(c)) b->MouseUpEvent();
}
void ReleasedAsButton(Collider* c) {
  if (ButtonBase* b = ButtonOf(c)) b->MouseUpAsButtonEvent();
}

// An inactive object ends the search of its whole branch, while a disabled collider leaves out
// only its own object and the children are still visited. Parents come before their children.
void CollectPressables(Object& object, std::vector<Object*>& found) {
  if (!object.ActiveInHierarchy()) return;
  auto* collider = object.Get<Collider>();
  if (collider && collider->Enabled() && object.Get<ButtonBase>()) found.push_back(&object);
  for (int i = 0; i < object.ChildCount(); ++i) CollectPressables(object.Child(i), found);
}

}  // namespace

InputController::~InputController() { Unregister(); }

void InputController::Fields(FieldVisitor& f) {
  f("autoplayCursor", autoplayCursor);
  f("autoplayCursorNormal", autoplayCursorNormal);
  f("autoplayCursorTap", autoplayCursorTap);
}

// A controller that does not become the only instance leaves the dispatcher as it is.
void InputController::Awake() {
  if (!TakeOnlyInstance(instance, *this)) return;
  Engine::Current().SetPointerDispatcher(this);
}

void InputController::OnDestroy() { Unregister(); }

// Reached from both OnDestroy and the destructor; the second call finds another instance or none
// and returns.
void InputController::Unregister() {
  if (instance != this) return;
  instance = nullptr;
  // The engine may already be gone when the destructor runs, and the dispatcher may have been
  // replaced since. It is withdrawn only if it is still this one.
  if (Engine* engine = Engine::CurrentOrNull(); engine && engine->Pointer() == this)
    engine->SetPointerDispatcher(nullptr);
}

// Additions and removals wait for the next Dispatch, so a handler may edit the list in the middle
// of a frame without changing what that frame does.
void InputController::AddToWhitelist(Collider& collider) { whitelistToAdd.emplace_back(collider); }

void InputController::RemoveFromWhitelist(Collider& collider) { whitelistToRemove.emplace_back(collider); }

// Edits queued earlier are dropped with the list, those made afterwards survive: add A, clear, add
// B leaves only B. To replace the list, clear first and then add.
void InputController::ClearWhitelist() {
  whitelistToAdd.clear();
  whitelistToRemove.clear();
  clearWhitelistRequest = true;
}

bool InputController::IsWhitelisted(const Collider& collider) {
  return std::any_of(whitelist.begin(), whitelist.end(), [&](const Ref<Collider>& r) { return r.Get() == &collider; });
}

// Entries whose object is gone are dropped too: a screen left in the middle of a tutorial step would
// otherwise leave a list that nothing on the next screen can match, and nothing could be pressed.
void InputController::ApplyWhitelistEdits() {
  if (clearWhitelistRequest) {
    whitelist.clear();
    clearWhitelistRequest = false;
  }
  // Additions go in before removals, so a collider queued for both ends up off the list, whichever
  // was asked first.
  for (Ref<Collider>& add : whitelistToAdd) whitelist.push_back(add);
  whitelistToAdd.clear();
  for (Ref<Collider>& remove : whitelistToRemove) {
    auto it = std::find_if(whitelist.begin(), whitelist.end(), [&](const Ref<Collider>& r) { return r == remove; });
    // Takes out one entry only, so a collider that was added twice has to be removed twice.
    if (it != whitelist.end()) whitelist.erase(it);
  }
  whitelistToRemove.clear();
  std::erase_if(whitelist, [](const Ref<Collider>& r) { return !r; });
}

// Unlike ClearWhitelist this acts at once, and it also drops the listeners and the state of the
// script.
void InputController::ResetProcessState() {
  whitelist.clear();
  whitelistToAdd.clear();
  whitelistToRemove.clear();
  clearWhitelistRequest = false;
  pressSerial = 0;
  OnWhitelistedColliderPressed.Clear();
  OnWhitelistedColliderClicked.Clear();
  Autoplay::Reset();
}

void InputController::ToggleFastForward() {
  fastForward = !fastForward;
  // Switching off sets the scale to 1, not to whatever it was before.
  Engine::Current().SetTimeScale(fastForward ? fastForwardTimeScale : 1);
}

void InputController::ToggleAutoplay() {
  if (Autoplay::isActive) {
    Autoplay::isActive = false;
    Autoplay::isManualStep = false;
    if (Object* cursor = autoplayCursor.Get()) cursor->SetActive(false);
    return;
  }
  const Input& input = Engine::Current().input();
  Autoplay::isActive = true;
  // Shift held at the moment of switching on selects manual stepping; switching off clears it
  // again.
  Autoplay::isManualStep = input.Modifiers().shift;
  if (Object* cursor = autoplayCursor.Get()) cursor->SetActive(true);
}

// Gives the nearest hit as it is, without regard to drawing order, buttons or the whitelist, so it
// can differ from PickAt.
Collider* InputController::TopColliderAtPosition(glm::vec2 world) {
  std::vector<Collider*> hits = PointTest(world);
  return hits.empty() ? nullptr : hits.front();
}

// Hits come nearest first; a later one wins only when it is drawn strictly above, so ties keep the
// earlier. The whitelist filters after the pick: a listed object under an unlisted one stays out of
// reach.
Collider* InputController::PickAt(glm::vec2 world) const {
  std::vector<Collider*> hits = PointTest(world);
  // The list is nearest first, so the cut drops the farthest hits.
  if (hits.size() > kMaxHits) hits.resize(kMaxHits);
  Collider* pick = nullptr;
  ButtonBase::SortingPlace top, candidate;
  for (Collider* hit : hits) {
    ButtonBase* button = ButtonOf(hit);
    if (!button) {
      // Such a collider is logged and passed over; it does not block a button beneath it.
      Log::Warning("WARNING: Collider is missing a button object: " + hit->object().Name());
      continue;
    }
    button->FillSortingPlace(candidate);
    if (!pick || ButtonBase::CompareSortingPlaces(candidate, top) > 0) {
      pick = hit;
      // The swap keeps the winner's place for the next comparisons and leaves the old one to be
      // refilled.
      std::swap(top, candidate);
    }
  }
  // An empty whitelist means no restriction, not that everything is forbidden.
  if (pick && !whitelist.empty() && !IsWhitelisted(*pick)) return nullptr;
  return pick;
}

// A tap is a press and a release a frame apart: a button carried by something still moving, scaling or
// fading in (a window opening, a panel sliding) may have left the point by the release, so it does not
// count as reached until what carries it has settled.
Object* InputController::ReceiverAt(glm::vec2 world) const {
  Collider* pick = PickAt(world);
  if (!pick) return nullptr;
  const Tweens& tweens = Engine::Current().tweens();
  // The walk starts at the parent, so a button that is itself being tweened, for instance pulsing
  // in place, still counts as reached.
  for (Object* carrier = pick->object().Parent(); carrier; carrier = carrier->Parent())
    if (tweens.IsTweening(*carrier)) return nullptr;
  return &pick->object();
}

// Covers all loaded scenes but does not ask whether something lies on top; ReceiverAt answers that
// for a point. The pointers are plain ones, good only while the objects live.
std::vector<Object*> InputController::Pressables() const {
  std::vector<Object*> found;
  Scenes& scenes = Engine::Current().scenes();
  for (int s = 0; s < scenes.Count(); ++s) {
    Scene& scene = scenes.At(s);
    for (int r = 0; r < scene.RootCount(); ++r) CollectPressables(scene.Root(r), found);
  }
  return found;
}

void InputController::ShowScriptedCursor() {
  if (Object* cursor = autoplayCursor.Get()) {
    // Only x and y follow the script; the cursor keeps its own depth.
    glm::vec3 at = cursor->transform().WorldPosition();
    cursor->transform().SetWorldPosition(glm::vec3(Autoplay::mousePosition.x, Autoplay::mousePosition.y, at.z));
  }
  bool tapping = Autoplay::IsClicking();
  if (Object* normal = autoplayCursorNormal.Get()) normal->SetActive(!tapping);
  if (Object* tap = autoplayCursorTap.Get()) tap->SetActive(tapping);
}

void InputController::Dispatch(const Input& input) {
  // Done before anything is picked, so the whole frame works with one list.
  ApplyWhitelistEdits();
  // A press on a debug button is the debug GUI's alone: nothing beneath sees it, up to its release. The
  // scripted presses go on meanwhile.
  if (input.PointerDown() && Renderer::DebugButtonAt(input.PointerScreen())) pressOnDebugGui = true;
  // Copied before the flag can fall on the next line, so the frame in which the hold ends still
  // belongs to the debug GUI and its release reaches no button.
  bool deviceOnDebugGui = pressOnDebugGui;
  if (pressOnDebugGui && !input.PointerHeld()) pressOnDebugGui = false;
  if (deviceOnDebugGui && !Autoplay::isActive) return;

  bool scripted = Autoplay::isActive;
  glm::vec2 pointer = input.PointerWorld();
  if (scripted) {
    Autoplay::Process(Engine::Current().DeltaTime());
    pointer = glm::vec2(Autoplay::mousePosition);
    ShowScriptedCursor();
  }

  Collider* pick = PickAt(pointer);
  bool touch = Helpers::IsTouchScreen();

  // A touch screen has no pointer resting over things, so there the hover look comes with the
  // press and goes with the release. Elsewhere the old button is left before the new one is
  // entered.
  if (!touch && pick != previousCollider.Get()) {
    HideHover(previousCollider.Get());
    ShowHover(pick);
  }

  // A second finger put down does not start another press.
  bool devicePress = !deviceOnDebugGui && input.PointerDown() && input.TouchCount() < 2;
  if (pick && (devicePress || (scripted && Autoplay::isMouseDown))) {
    pressedCollider = pick;
    ++pressSerial;
    if (touch) ShowHover(pick);
    Pressed(pick);
    // A handler that has just queued a whitelist edit does not stop this event, because the list
    // itself changes only at the next Dispatch.
    if (!whitelist.empty() && OnWhitelistedColliderPressed.Count() > 0) OnWhitelistedColliderPressed.Raise(pick);
    swipeStart = input.PointerWorld();
  }

  if ((!deviceOnDebugGui && input.PointerUp()) || (scripted && Autoplay::isMouseUp)) {
    Collider* pressed = pressedCollider.Get();
    if (touch) HideHover(pressed);
    // A click needs the release over the collider that took the press.
    if (pick && pick == pressed) {
      Released(pick);
      ReleasedAsButton(pick);
      if (!whitelist.empty() && OnWhitelistedColliderClicked.Count() > 0) {
        Log::Info("InputController: OnWhitelistedColliderClicked at " + pick->object().Path());
        OnWhitelistedColliderClicked.Raise(pick);
      }
    } else {
      // Dragged off, or pressed on nothing: both ends hear of the release, so the pressed button
      // can let go, but neither gets a click.
      Released(pressed);
      Released(pick);
    }
    // The handlers above may have destroyed what was pressed.
    if (Collider* still = pressedCollider.Get()) {
      swipeStop = input.PointerWorld();
      // The swipe goes to the button where the press began, even if the pointer has left it, and
      // may follow a click in the same release.
      if (ButtonBase* button = ButtonOf(still)) Swipe(*button, swipeStart, swipeStop);
    }
    pressedCollider.Reset();
  }

  previousCollider = pick;
}

void InputController::Swipe(ButtonBase& target, glm::vec2 start, glm::vec2 stop) {
  // Start minus stop, so the signs are reversed: from (0,0) to (3,1) gives (-3,-1), and the
  // negative x means a swipe to the right. With equal parts, as in (2,2), the vertical direction
  // wins.
  glm::vec2 d = start - stop;
  if (glm::length(d) < swipeThreshold) return;
  ESwipeDirection direction;
  if (std::abs(d.x) > std::abs(d.y))
    direction = d.x < 0 ? ESwipeDirection::SwipeRight : ESwipeDirection::SwipeLeft;
  else
    direction = d.y < 0 ? ESwipeDirection::SwipeUp : ESwipeDirection::SwipeDown;
  target.Swipe(direction);
}

}  // namespace ambrel
