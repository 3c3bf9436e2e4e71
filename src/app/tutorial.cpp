/*
 * Runs a tutorial as a chain of registered steps and builds the pieces they show: text frames,
 * arrows, circles, rings and masks. RunStep makes a step current and calls its build, which shows
 * pieces and names the next step; a click on the catcher or on a whitelisted collider completes
 * it. CompleteStep then shrinks away what is listed in activeObjects and runs the successor, at
 * once or after a delay that Update counts down. Pieces are held by Ref, since they may be
 * destroyed while tweens or callbacks still wait on them.
 */
#include "app/tutorial.h"

#include "app/button_standard.h"
#include "app/camera_aspect.h"
#include "app/input_controller.h"
#include "app/localized_label.h"
#include "app/only_instance.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace ambrel {

AMBREL_COMPONENT(Tutorial);
AMBREL_COMPONENT(TutorialFollow);
// The catcher's click: onClick: Tutorial.OnCatcherClicked
AMBREL_HANDLER(Tutorial, OnCatcherClicked);

namespace {

// A name's place in the table is the numeric value of its EStep, so both must keep the same order.
// StepName falls back to the number for a value past the end.
constexpr std::array<const char*, 41> kStepNames = {"None",
                                                    "Finish",
                                                    "Tutorial_1",
                                                    "Tutorial1_2",
                                                    "Tutorial1_3",
                                                    "Tutorial1_4",
                                                    "Tutorial1_5",
                                                    "MovesAvailable",
                                                    "Tutorial_2",
                                                    "Tutorial2_1",
                                                    "Tutorial2_2",
                                                    "Tutorial2_3",
                                                    "Tutorial2_4",
                                                    "Tutorial2_5",
                                                    "Tutorial2_BreakingSequence",
                                                    "Undo",
                                                    "NoMoreMoves",
                                                    "HourlyCoins",
                                                    "EnterLocation",
                                                    "UnlockChallenges_1",
                                                    "UnlockChallenges_2",
                                                    "Challenges_1",
                                                    "Challenges_2",
                                                    "Pet_1",
                                                    "Pet_2",
                                                    "Pet_3",
                                                    "BoosterActivation",
                                                    "CollectionEvent_1",
                                                    "CollectionEvent_2",
                                                    "SingleLock_1",
                                                    "SingleLock_2",
                                                    "MultiLock_1",
                                                    "MultiLock_2",
                                                    "SupplyCards",
                                                    "FreezeLock_1",
                                                    "FreezeLock_2",
                                                    "FreezeLock_3",
                                                    "CyclingLock_1",
                                                    "CyclingLock_2",
                                                    "SpreadingLock_1",
                                                    "SpreadingLock_2"};

// The tap hint: the finger appears and presses, a wave spreads from it, and it lifts again.
constexpr float kTapHintEvery = 2.0f;
// At one hint every two seconds the last begins 196 seconds after the first; then the hint stops.
constexpr int kTapHintRepeats = 99;
constexpr float kFingerAlpha = 0.6f;

// Text frames sit this far beside or above what they speak of.
constexpr float kTextSideOffset = 3.9f;
constexpr float kTextUpOffset = 3.5f;

// The pixel forms measure from the authored scene's top left corner.
glm::vec3 FromPixels(float x, float y) { return {x / 100 - 9.6f, -y / 100 + 7.2f, 0}; }

// Adds the label component when the template's text has none.
void SetKey(Object& text, const std::string& key) {
  auto* label = text.Get<LocalizedLabel>();
  if (!label) label = &text.Add<LocalizedLabel>();
  label->SetKey(key);
}

Tweens& Pool() { return Engine::Current().tweens(); }

}  // namespace

Tutorial::~Tutorial() {
  // Clears the entry only if it is this object's own, so a refused duplicate leaves the live
  // tutorial in place.
  if (instance == this) instance = nullptr;
}

void Tutorial::Fields(FieldVisitor& f) {
  f("catcher", catcher);
  f("arrowTemplate", arrowTemplate);
  f("circleTemplate", circleTemplate);
  f("alternativeCircleTemplate", alternativeCircleTemplate);
  f("ringTemplate", ringTemplate);
  f("frameTemplate", frameTemplate);
  f("taskListFrameTemplate", taskListFrameTemplate);
  f("shadeMask", shadeMask);
  f("circleMask", circleMask);
  f("elipseMask", elipseMask);
  f("invisibleCardTemplate", invisibleCardTemplate);
}

std::string Tutorial::StepName(EStep s) {
  auto i = static_cast<std::size_t>(s);
  return i < kStepNames.size() ? kStepNames[i] : std::to_string(i);
}

void Tutorial::Awake() { TakeOnlyInstance(instance, *this); }

void Tutorial::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Tutorial::OnEnable() {
  // Both subscriptions last only while the component is enabled, so a disabled tutorial does not
  // react to watched colliders.
  clicked = InputController::OnWhitelistedColliderClicked.Subscribe([this](Collider* c) { WatchedColliderClicked(c); });
  pressed = InputController::OnWhitelistedColliderPressed.Subscribe([this](Collider* c) { WatchedColliderPressed(c); });
}

void Tutorial::OnDisable() {
  clicked.Reset();
  pressed.Reset();
}

// Registering a step again replaces its earlier definition.
void Tutorial::RegisterStep(EStep s, StepDefinition definition) { steps[s] = std::move(definition); }

// A step left polling must not run its successor early: the delay starts afresh with every step.
void Tutorial::RunStep(EStep s) {
  Log::Info("Tutorial: run step " + StepName(s));
  previousStep = step;
  step = s;
  // Cleared before the build, which has to name the successor itself. While it is None, a watched
  // click or press completes nothing.
  nextStep = EStep::None;
  nextStepDelay = 0;
  delay = 0;
  // A suppressed step still becomes the current one, but shows nothing and names no successor, so
  // the chain rests there.
  if (suppressed && suppressed()) return;
  if (s == EStep::Finish) {
    Log::Info("Tutorial chunk finished");
    OnTutorialCompleted.Raise();
    nextStep = EStep::None;
    return;
  }
  if (auto it = steps.find(s); it != steps.end() && it->second.build) it->second.build(*this);
}

void Tutorial::CompleteStep() {
  Log::Info("Tutorial: complete step " + StepName(step));
  // The step's own callback comes first, before its pieces are let go.
  if (auto it = steps.find(step); it != steps.end() && it->second.onComplete) it->second.onComplete();
  for (Ref<Object>& ref : activeObjects) {
    Object* o = ref.Get();
    if (!o) continue;
    // The piece shrinks to nothing and is destroyed at the end. The Ref is asked again then,
    // because something else may have destroyed the piece in the meantime.
    Pool().Scale(*o, glm::vec3(0), kShrinkSeconds).Ease(Ease::InSine).OnComplete([ref] {
      if (Object* gone = ref.Get()) Destroy(*gone);
    });
  }
  // Emptied before the next step runs below, because its build adds its own pieces to this same
  // list. The old ones finish shrinking on their own.
  activeObjects.clear();
  if (hideShadeMask) HideShadeMask();
  // Finish waits kFinishDelay whatever delay the step had set. Other steps wait only if they asked
  // for it.
  if (nextStep == EStep::Finish) {
    nextStepDelay = delay = kFinishDelay;
  } else if (nextStepDelay > 0) {
    delay = nextStepDelay;
  } else {
    // The step is passed by value, so RunStep can clear nextStep without losing it.
    RunStep(nextStep);
  }
}

void Tutorial::CompleteStepAndClearTutorial() {
  // Cleared before the step completes, since the next step may run within that call and list
  // colliders of its own.
  InputController::ClearWhitelist();
  if (nextStep != EStep::None) CompleteStep();
}

void Tutorial::Update(float dt) {
  // A delay of 0 means that nothing is waiting. RunStep sets it back to 0, so a finished wait runs
  // its step once.
  if (delay > 0 && nextStep != EStep::None) {
    delay -= dt;
    if (delay <= 0) RunStep(nextStep);
  }
  if (onCatcherClickDelay > 0) onCatcherClickDelay -= dt;
}

void Tutorial::AutoCompleteOnClick() {
  // The catcher is an object of its own that takes the next click and passes it to
  // OnCatcherClicked.
  if (Object* c = catcher.Get()) c->SetActive(true);
}

void Tutorial::OnCatcherClicked() {
  // A click that comes too early is ignored and leaves the catcher on for a later one.
  if (onCatcherClickDelay > 0) return;
  Log::Info("Tutorial catcher clicked");
  // Switched off before the step completes, because the next step may run at once and switch it on
  // again for itself.
  if (Object* c = catcher.Get()) c->SetActive(false);
  CompleteStep();
}

void Tutorial::WatchedColliderPressed(Collider*) {
  // Noted before completing, which may change nextStep, and only when this press will really end a
  // step. A press that ends nothing must leave its click free to count.
  if (nextStep != EStep::None) pressThatEndedStep = InputController::PressSerial();
  CompleteStepAndClearTutorial();
}

// A quick tap raises both the press and the click in one frame, and a slow one may be released over an
// object that the next step lists: either way the click belongs to a press that has already ended a
// step, and would skip the next step unseen.
void Tutorial::WatchedColliderClicked(Collider*) {
  // Zero means that no press has ended a step yet. If press 7 ended one, the click of press 7 is
  // ignored, while a click that belongs to press 8 goes through.
  if (pressThatEndedStep != 0 && InputController::PressSerial() == pressThatEndedStep) return;
  CompleteStepAndClearTutorial();
}

void Tutorial::WhitelistButton(ButtonBase& button) {
  // A button without a collider is passed over, so it does not become clickable during the step.
  if (auto* collider = button.object().Get<Collider>()) InputController::AddToWhitelist(*collider);
}

Object& Tutorial::Make(const Object& original, glm::vec3 position) {
  Object& made = Instantiate(original, &object());
  // Switched on explicitly, so that the template itself can stay switched off in the scene.
  made.SetActive(true);
  made.transform().SetWorldPosition(position);
  return made;
}

// A frame placed by an object near the screen's side is moved in until all of it shows.
glm::vec3 Tutorial::KeptInView(const Object& frame, glm::vec3 position) {
  constexpr float kMargin = 0.2f;
  const Object* bkg = frame.Find("bkg");
  const auto* sliced = bkg ? bkg->Get<SlicedSprite>() : nullptr;
  // Without a sliced background the frame's width is unknown, so the position is returned as it
  // came.
  if (!sliced) return position;
  // With a visible width of 20 and a frame 6 wide the room is 10 - 3 - 0.2 = 6.8, so a frame asked
  // for at x 8 is placed at 6.8.
  float room = CameraAspect::RealSceneWidthNow() / 2 - sliced->size.x / 2 - kMargin;
  // A frame wider than the screen leaves no room. The clamp is then skipped, because its lower
  // bound would lie above its upper one.
  if (room > 0) position.x = std::clamp(position.x, -room, room);
  return position;
}

Object* Tutorial::MakeFrame(const Object* frame, glm::vec3 position, bool oneTime, const std::string& onceId,
                            bool tap) {
  if (oneTime) {
    // A one-time frame already shown gives null, and callers must expect that. Frames shown
    // without oneTime are neither checked nor noted here.
    if (std::find(alreadyShownStringId.begin(), alreadyShownStringId.end(), onceId) != alreadyShownStringId.end())
      return nullptr;
    alreadyShownStringId.push_back(onceId);
  }
  Object& made = Make(*frame, KeptInView(*frame, position));
  TweenEx::Scale(made, glm::vec3(0), glm::vec3(1), kGrowSeconds).Ease(Ease::OutBack);
  if (Object* hint = made.Find("tap")) {
    // Set either way, so the template's own state does not decide whether the hint shows.
    hint->SetActive(tap);
    if (tap) PlayTapHint(*hint);
  }
  activeObjects.emplace_back(made);
  return &made;
}

void Tutorial::PlayTapHint(Object& tap) {
  Object* finger = tap.Find("tap_finger");
  Object* wave = tap.Find("tap_wave");
  if (!finger || !wave) return;
  // Both start out invisible, since the wave does not appear until 0.3 seconds into the hint.
  TweenEx::Alpha(*finger, 0, 0, 0);
  TweenEx::Alpha(*wave, 0, 0, 0);
  Ref<Object> fingerRef = *finger, waveRef = *wave;
  // One hint lasts a second: the finger appears by 0.2 and has pressed by 0.3, the wave then
  // spreads and fades until 0.8, and the finger is gone at 1.0. Each stage asks the Refs again,
  // because the frame may be destroyed between them.
  auto once = [fingerRef, waveRef] {
    Object* f = fingerRef.Get();
    Object* w = waveRef.Get();
    if (!f || !w) return;
    TweenEx::Alpha(*f, 0, kFingerAlpha, 0.2f);
    TweenEx::Scale(*f, glm::vec3(1.1f), glm::vec3(1), 0.3f);
    Pool().Call(*w, 0.3f, [fingerRef, waveRef] {
      Object* f2 = fingerRef.Get();
      Object* w2 = waveRef.Get();
      if (!f2 || !w2) return;
      TweenEx::Scale(*w2, glm::vec3(1), glm::vec3(1.3f), 0.5f);
      TweenEx::Alpha(*w2, 1, 0, 0.5f);
      Pool().Call(*f2, 0.5f, [fingerRef] {
        if (Object* f3 = fingerRef.Get()) TweenEx::Alpha(*f3, kFingerAlpha, 0, 0.2f);
      });
    });
  };
  // Once now, then every two seconds, each hint scheduling the next.
  auto repeat = std::make_shared<std::function<void(int)>>();
  Ref<Object> tapRef = tap;
  *repeat = [once, tapRef, weak = std::weak_ptr<std::function<void(int)>>(repeat)](int left) {
    Object* t = tapRef.Get();
    if (!t || left <= 0) return;
    once();
    // The function holds itself weakly, since a strong pointer would be a cycle that is never
    // freed. The waiting call holds the strong one, which keeps the function alive until the next
    // hint.
    auto self = weak.lock();
    if (self) Pool().Call(*t, kTapHintEvery, [self, left] { (*self)(left - 1); });
  };
  (*repeat)(kTapHintRepeats);
}

Object* Tutorial::ShowText(glm::vec3 position, const std::string& textId, const Object* frame, bool oneTime, bool tap) {
  // No frame given means the standard template. The text's key doubles as the id for showing it
  // once.
  Object* made = MakeFrame(frame ? frame : frameTemplate.Get(), position, oneTime, textId, tap);
  if (made) SetKey(made->At("label"), textId);
  return made;
}

Object* Tutorial::ShowTextAtPixels(float x, float y, const std::string& textId, const Object* frame, bool oneTime,
                                   bool tap) {
  // The pixel point (960, 720) becomes the world's origin, and (1160, 520) becomes (2, 2): a
  // hundred pixels make a unit, and y turns to point upwards.
  return ShowText(FromPixels(x, y), textId, frame, oneTime, tap);
}

Object* Tutorial::ShowTaskList(glm::vec3 position, const std::string& titleId, const std::string& taskId, bool oneTime,
                               bool tap) {
  // The title alone is the id for showing it once, so a second one-time list under the same title
  // does not appear even with another task.
  Object* made = MakeFrame(taskListFrameTemplate.Get(), position, oneTime, titleId, tap);
  if (!made) return nullptr;
  SetKey(made->At("label"), titleId);
  SetKey(made->At("task_desc"), taskId);
  return made;
}

Object* Tutorial::ShowTaskListAtPixels(float x, float y, const std::string& titleId, const std::string& taskId,
                                       bool oneTime, bool tap) {
  return ShowTaskList(FromPixels(x, y), titleId, taskId, oneTime, tap);
}

Object& Tutorial::ShowCircle(glm::vec3 position, bool alternative) {
  // The ring breathes outwards, so that it never closes over the card's edge.
  Object& made = Make(alternative ? *alternativeCircleTemplate : *circleTemplate, position);
  TweenEx::Scale(made, glm::vec3(0), glm::vec3(1), kGrowSeconds).Ease(Ease::OutSine);
  // The pulse is delayed until the growing has ended, so that two tweens do not set the scale at
  // the same time. It then swings between 1 and 1.05.
  Pool().Scale(made, glm::vec3(1.05f), 1).Ease(Ease::InOutSine).Delay(kGrowSeconds).Loops(-1, LoopType::Yoyo);
  activeObjects.emplace_back(made);
  return made;
}

Object& Tutorial::ShowRing(glm::vec3 centre, glm::vec2 size) {
  constexpr float kPulse = 1.06f;
  Object& made = Make(*ringTemplate, centre);
  // The size goes to the sprite and not to the object's scale, which the tweens below use.
  if (auto* sprite = made.Get<SlicedSprite>()) sprite->size = size;
  TweenEx::Scale(made, glm::vec3(0), glm::vec3(1), kGrowSeconds).Ease(Ease::OutSine);
  Pool().Scale(made, glm::vec3(kPulse), 1).Ease(Ease::InOutSine).Delay(kGrowSeconds).Loops(-1, LoopType::Yoyo);
  activeObjects.emplace_back(made);
  return made;
}

void Tutorial::PointAtRing(glm::vec3 centre, glm::vec2 size, const TutorialFollow::Where& where) {
  // The arrow's tip rests on the ring's round corner, clear of what the ring holds.
  constexpr float kCorner = 0.36f, kDistance = 0.3f;
  Object& ring = ShowRing(centre, size);
  // On a ring of 4 by 2 the arrow's point lies 1.44 left of the centre and 0.72 above it. At 45
  // degrees the arrow stands up and to the left of that point, outside the ring.
  Object& arrow = ShowArrow(centre + glm::vec3(-size.x * kCorner, size.y * kCorner, 0), 45, kDistance);
  if (!where) return;
  Follow(ring, where);
  Follow(arrow, where);
}

void TutorialFollow::LateUpdate(float) {
  if (!where) return;
  // Runs in LateUpdate so that it follows moves made in the same frame's Update. When the mark
  // gives no place, the piece stays where it last was.
  if (std::optional<glm::vec3> at = where()) transform().SetWorldPosition(*at + offset);
}

void Tutorial::Follow(Object& piece, TutorialFollow::Where where) {
  // The function is tested first, because calling an empty std::function throws.
  std::optional<glm::vec3> at = where ? where() : std::nullopt;
  if (!at) return;
  auto& follow = piece.Add<TutorialFollow>();
  // The distance at this moment is kept from then on, so the piece must already stand in its
  // place. An arrow set off to one side of its mark stays as far off as the mark moves.
  follow.offset = piece.transform().WorldPosition() - *at;
  follow.where = std::move(where);
}

TutorialFollow::Where Tutorial::PlaceOf(const Object& mark) {
  // The mark is held by Ref, as it may be destroyed while a piece still follows it. Its depth is
  // dropped, so the piece keeps its own z through the offset.
  return [ref = Ref<Object>(const_cast<Object&>(mark))]() -> std::optional<glm::vec3> {
    if (!ref) return std::nullopt;
    return ref->transform().WorldPosition() * glm::vec3(1, 1, 0);
  };
}

// The arrow bobs inside a holder that stands at the point, so that the holder can follow a mark.
Object& Tutorial::ShowArrow(glm::vec3 position, float angle, float distance) {
  float a = glm::radians(angle);
  // The unit direction from the point to the arrow: angle 0 gives straight up, -45 up and to the
  // right, and -135 down and to the right.
  glm::vec3 d{-std::sin(a), std::cos(a), 0};
  Object& holder = CreateObject("arrow_holder", &object());
  holder.transform().SetWorldPosition(position);
  Object& made = Instantiate(*arrowTemplate, &holder);
  made.SetActive(true);
  made.transform().SetLocalPosition(d * distance);
  made.transform().SetLocalEulerAngles({0, 0, angle});
  TweenEx::Scale(made, glm::vec3(0), glm::vec3(1), kGrowSeconds).Ease(Ease::OutSine);
  // Swings between distance and distance + 0.2 along that direction, half a second each way, so
  // the arrow never comes closer than asked.
  Pool().MoveLocal(made, d * (distance + 0.2f), 0.5f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo);
  // The holder is listed, not the arrow: shrinking it takes the arrow along without disturbing the
  // arrow's own tweens.
  activeObjects.emplace_back(holder);
  return holder;
}

void Tutorial::PointAt(glm::vec3 position, const TutorialFollow::Where& where) {
  // The arrow comes from the top right, unless it would reach up under the high text frame: then from the
  // bottom right, so that neither the frame nor the arrow hides the other or the card's top.
  constexpr float kArrowReach = 1.75f, kHighFrameBottom = 2.2f;
  // A point at y 0.4 reaches 2.15 and keeps the arrow at the top right; one at 0.5 would reach
  // 2.25, past 2.2, and gets it from below.
  Object& arrow = ShowArrow(position, position.y + kArrowReach > kHighFrameBottom ? -135 : -45, 1);
  Object& circle = ShowCircle(position, false);
  if (!where) return;
  Follow(arrow, where);
  Follow(circle, where);
}

ButtonStandard& Tutorial::ShowInvisibleCard(glm::vec3 position, std::function<void()> action) {
  Object& made = Make(*invisibleCardTemplate, position + glm::vec3(0, 0, -1));
  made.SetName("ignore_in_tutorial");
  auto& button = made.Need<ButtonStandard>();
  Ref<ButtonStandard> ref = button;
  // Runs once: the first press clears what it added.
  button.onPress.Add(made, [action = std::move(action), ref] {
    // The action may complete the step or destroy the card, so the button is looked up through the
    // Ref afterwards.
    if (action) action();
    if (ButtonStandard* b = ref.Get()) b->onPress.ClearRuntime();
  });
  activeObjects.emplace_back(made);
  return button;
}

void Tutorial::ChangeFrameSize(Object* frame, float width, float height, float tapOffset) {
  // Null is accepted, so the result of a one-time frame can be passed on without a test.
  if (!frame) return;
  if (Object* bkg = frame->Find("bkg"))
    if (auto* sprite = bkg->Get<SpriteRenderer>()) sprite->size = {width, height};
  // The text box is a unit smaller each way than the background: a frame of 6 by 3 gives a box of
  // 5 by 2.
  if (Object* label = frame->Find("label"))
    if (auto* text = label->Get<TextRenderer>()) text->box = {width - 1, height - 1};
  if (Object* tap = frame->Find("tap")) {
    glm::vec3 p = tap->transform().LocalPosition();
    // Added to the hint's current place, so a second call on the same frame moves it further.
    tap->transform().SetLocalPosition(p + glm::vec3(0, tapOffset, 0));
  }
}

// Beside the object, on the side with room, and above or below it towards the middle.
glm::vec3 Tutorial::GetTextPositionForObject(const Object& target) const {
  glm::vec3 p = target.transform().WorldPosition();
  float h = CameraAspect::RealSceneWidthNow() / 2;
  float x = p.x;
  // With a half width of 10, an object at x 7 would put the text at 10.9, so it goes to 3.1
  // instead. An object with room on both sides keeps its own x for the text.
  if (p.x + kTextSideOffset > h)
    x = p.x - kTextSideOffset;
  else if (p.x - kTextSideOffset < -h)
    x = p.x + kTextSideOffset;
  // An object at exactly y 0 counts as low and gets its text above, as in IsObjectIsInUpperScreen.
  float y = p.y > 0 ? p.y - kTextUpOffset : p.y + kTextUpOffset;
  return {x, y, 0};
}

Object& Tutorial::ShowCircleMask(glm::vec3 position, float scale) {
  // Made without the tutorial as its parent, unlike the rings and frames, but listed with them
  // below, so completing the step removes it too.
  Object& made = Instantiate(*circleMask);
  made.SetActive(true);
  made.transform().SetWorldPosition(position);
  TweenEx::Scale(made, glm::vec3(0), glm::vec3(scale * 1.3f), kGrowSeconds).Ease(Ease::OutSine);
  // With scale 1 the mask grows to 1.3 and then swings between 1.3 and 1.2, so the pulse never
  // shrinks it below 1.2.
  Pool().Scale(made, glm::vec3(scale * 1.2f), 1).Ease(Ease::InOutSine).Delay(kGrowSeconds).Loops(-1, LoopType::Yoyo);
  activeObjects.emplace_back(made);
  return made;
}

Object& Tutorial::ShowElipseMask(glm::vec3 position, float rotation) {
  Object& made = Instantiate(*elipseMask);
  made.SetActive(true);
  made.transform().SetWorldPosition(position);
  // A rotation of 0 leaves the template's own turn as it is.
  if (rotation != 0) made.transform().SetLocalEulerAngles({0, 0, rotation});
  TweenEx::Scale(made, glm::vec3(0), glm::vec3(1.6f, 1.25f, 1), kGrowSeconds).Ease(Ease::OutSine);
  Pool().Scale(made, glm::vec3(1.5f, 1.15f, 1), 1).Ease(Ease::InOutSine).Delay(kGrowSeconds).Loops(-1, LoopType::Yoyo);
  activeObjects.emplace_back(made);
  return made;
}

void Tutorial::ShowShadeMask(bool autoHide) {
  Object* shade = shadeMask.Get();
  if (!shade) return;
  // Ends the tweens of an earlier hide, whose completion would switch the shade off again. That
  // happens when a step hides it and the next one shows it at once.
  Pool().KillAll(*shade, false);
  TweenEx::Alpha(*shade, 0, 0.6f, 0.5f);
  shade->SetActive(true);
  // With autoHide the shade goes when the current step completes; without it, it stays over the
  // following steps until HideShadeMask is called.
  hideShadeMask = autoHide;
}

void Tutorial::HideShadeMask() {
  Object* shade = shadeMask.Get();
  if (!shade) return;
  Ref<Object> ref = *shade;
  // The fade starts from 0.6, the alpha that ShowShadeMask ends on, and the shade is switched off
  // when it has faded out.
  TweenEx::Alpha(*shade, 0.6f, 0, 0.5f).OnComplete([ref] {
    if (Object* s = ref.Get()) s->SetActive(false);
  });
  hideShadeMask = false;
}

bool Tutorial::IsObjectIsInUpperScreen(const Object& target) { return target.transform().WorldPosition().y > 0; }

}  // namespace ambrel
