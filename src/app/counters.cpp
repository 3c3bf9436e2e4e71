/*
 * Drives the displays that show amounts and time, and holds a container's rewards. The rolling
 * counter and the countdown advance in Update and stop themselves at their end, while the progress
 * bar redraws when its value is set or as a routine steps it. Texts and sprites are optional
 * throughout: each is checked before use, so a scene may leave parts out.
 */
#include "app/counters.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/routine.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "state/helpers.h"
#include "state/strings.h"

#include <algorithm>
#include <cmath>

namespace ambrel {

AMBREL_COMPONENT(RollingCounter);
AMBREL_COMPONENT(ProgressBar);
AMBREL_COMPONENT(TimeCounter);
AMBREL_COMPONENT(RewardContainer);

namespace {

// Rounds up, so 0.3 shows as 1 and a count going down reads 0 only when it gets there.
std::string Whole(double v) { return std::to_string(static_cast<int64_t>(std::ceil(v))); }
std::string Truncated(float v) { return std::to_string(static_cast<int64_t>(v)); }

}  // namespace

std::span<const EnumName> EnumNames(ERewardContainerType) {
  // Static, so the returned span stays valid after the call.
  static constexpr EnumName names[] = {{0, "None"}, {1, "Bag"}, {2, "Box_1"}, {3, "Box_2"}, {4, "CoinJar"}};
  return names;
}

// Rolling counter.

void RollingCounter::Fields(FieldVisitor& f) {
  f("label", label);
  f("bumpOnFinish", bumpOnFinish);
  f("counterText", counterText);
}

void RollingCounter::Awake() {
  if (!counterText) counterText = object().Get<TextRenderer>();
}

// Sets the number without starting a roll. A max of 0 keeps the maximum set earlier.
void RollingCounter::SetStartingValue(double start, double max, std::string prefix) {
  additionalTextLeft = std::move(prefix);
  value = target = start;
  if (max != 0) maximum = max;
  UpdateText();
}

// Rolls from the value held now, so a different start has to be set with SetStartingValue first.
void RollingCounter::StartRolling(double to, float time, float wait, double max, std::string prefix) {
  // Looked up here too, in case the roll is started before Awake has run.
  if (!counterText) counterText = object().Get<TextRenderer>();
  additionalTextLeft = std::move(prefix);
  target = to;
  if (max != 0) maximum = max;
  // The sign of the speed also tells Update from which side the target is approached. From 10 to
  // 30 in 2 seconds the speed is 10; from 30 to 10 it is -10.
  rollingTime = time;
  // A roll of no time reaches any target in the next frame.
  speed = time > 0 ? (to - value) / time : (to >= value ? INFINITY : -INFINITY);
  delay = wait;
  // Hidden during the wait; Update fades it in when the wait is over.
  if (wait > 0) SetAlpha(0);
  started = true;
  finished = false;
}

void RollingCounter::UpdateText() {
  TextRenderer* t = counterText.Get();
  if (!t) return;
  std::string shown = additionalTextLeft + Whole(value);
  // A maximum of 0 means there is none, and the text is the bare number instead of, say, 12/50.
  if (maximum != 0) shown += "/" + Whole(maximum);
  t->SetText(shown);
}

void RollingCounter::SetAlpha(float alpha) {
  if (TextRenderer* t = counterText.Get()) t->SetAlpha(alpha);
  if (TextRenderer* l = label.Get()) l->SetAlpha(alpha);
}

void RollingCounter::Finish() {
  finished = true;
  // The last step usually overshoots, so the value is set to the exact target before it is shown.
  value = target;
  UpdateText();
  if (bumpOnFinish) Engine::Current().tweens().PunchScale(object(), glm::vec3(kBumpScale - 1), kBumpSeconds);
}

void RollingCounter::FinishNow() {
  if (finished) return;
  Finish();
  // A roll cut short during its wait is still invisible.
  SetAlpha(1);
}

void RollingCounter::Update(float dt) {
  if (!started || finished) return;
  if (delay > 0) {
    delay -= dt;
    // The frame that ends the wait only starts the fade; the number begins to roll in the next
    // frame.
    if (delay <= 0) Engine::Current().tweens().Value(object(), 0, 1, kFadeInSeconds, [this](float a) { SetAlpha(a); });
    return;
  }
  value += speed * dt;
  if ((speed >= 0 && value >= target) || (speed < 0 && value <= target))
    Finish();
  else
    UpdateText();
}

// Progress bar.

void ProgressBar::Fields(FieldVisitor& f) {
  f("currentValue", currentValue);
  f("minValue", minValue);
  f("maxValue", maxValue);
  f("width", width);
  f("height", height);
  f("offsetInPixels", offsetInPixels);
  f("showPercent", showPercent);
}

void ProgressBar::Awake() {
  auto find = [this](const char* name) -> Object* { return object().Find(name); };
  if (Object* o = find("fill")) fill = o->Get<SpriteRenderer>();
  // Looked up after the plain fill, so a fill inside the mask wins when both exist.
  if (Object* o = find("mask/fill")) fill = o->Get<SpriteRenderer>();
  if (Object* o = find("top")) top = o->Get<SpriteRenderer>();
  if (Object* o = find("bkg")) bkg = o->Get<SpriteRenderer>();
  if (Object* o = find("mask")) mask = o->Get<Mask>();
  if (Object* o = find("text")) text = o->Get<TextRenderer>();
}

void ProgressBar::Start() {
  minValue = std::min(minValue, maxValue);
  // Redraw uses the offset, so it has to be known before the first drawing below.
  offset = 100 / (2 * offsetInPixels) / 10;
  for (SpriteRenderer* s : {fill.Get(), top.Get(), bkg.Get()})
    if (s) s->size = {width, height};
  // The first drawing cuts fractions off, while later ones round up: 2.5 shows as 2 here and as 3
  // after an update.
  Redraw(true);
}

std::string ProgressBar::Text() const { return text ? text->text : ""; }

void ProgressBar::SetMinMaxValues(float min, float max) {
  minValue = min;
  maxValue = max;
  Redraw();
}

void ProgressBar::UpdateBar(float value) {
  currentValue = value;
  Redraw();
}

// The mask covers the revealed part, from the bar's left edge; the fill inside it stays where it is.
void ProgressBar::Redraw(bool truncateNumbers) {
  // Clamped, so a value beyond the maximum fills the bar and no further, though the text still
  // shows the value itself unless it shows a percentage.
  float v = std::clamp(currentValue / maxValue, 0.0f, 1.0f);
  if (TextRenderer* t = text.Get()) {
    if (showPercent)
      t->SetText(std::to_string(static_cast<int>(v * 100)) + "%");
    else if (truncateNumbers)
      t->SetText(Truncated(currentValue) + "/" + Truncated(maxValue));
    else
      t->SetText(Whole(currentValue) + "/" + Whole(maxValue));
  }
  Mask* m = mask.Get();
  if (!m) return;
  // The mask is narrowed and moved left together. With width 4, offset 0.2 and v 0.5, x is 0.05 -
  // 1 = -0.95 and the mask is (4 - 0.1) * 0.5 = 1.95 wide. At v 1, x is 0 and the width 3.8.
  float offsetPositionX = (1 - v) * offset / 2;
  float offsetScaleX = offset * v;
  float x = offsetPositionX - (1 - v) * width / 2;
  Transform& t = m->object().transform();
  t.SetLocalPosition({x, t.LocalPosition().y, 0});
  m->size = {(width - offsetScaleX) * v, height};
  // A child moves with its parent, so the fill is shifted back by the same amount. This holds only
  // for a direct child of the mask; a fill elsewhere is not carried along and must not be shifted.
  if (SpriteRenderer* f = fill.Get(); f && &f->object() != &object() && f->object().Parent() == &m->object())
    f->object().transform().SetLocalPosition({-x, 0, 0});
}

void ProgressBar::UpdateBarInTime(float target, float time) {
  if (time <= 0) return;
  StartRoutine(Fill(target, time));
}

Routine ProgressBar::Fill(float target, float time) {
  float start = currentValue;
  float elapsed = 0;
  while (elapsed < time) {
    elapsed += Engine::Current().DeltaTime();
    // Interpolates from the value at the start, so from 20 to 80 in 2 seconds it stands at 35
    // after 0.5. The clamp stops a long last frame from passing the target. A value set by
    // UpdateBar meanwhile is overwritten at the next step.
    currentValue = start + std::clamp(elapsed / time, 0.0f, 1.0f) * (target - start);
    Redraw();
    co_await NextFrame();
  }
}

void ProgressBar::Show() { object().SetActive(true); }
void ProgressBar::Hide() { object().SetActive(false); }

// Countdown.

void TimeCounter::Fields(FieldVisitor& f) {
  f("label", label);
  f("labelUI", labelUI);
  f("prefixStringId", prefixStringId);
  f("singleUnit", singleUnit);
}

void TimeCounter::Start() {
  // A label bound in the scene comes first, then labelUI, then the text on the object itself.
  if (!label) label = labelUI ? labelUI : Ref<TextRenderer>(object().Get<TextRenderer>());
  if (!prefixStringId.empty()) prefix = Strings::Get(prefixStringId);
}

void TimeCounter::StartCountdown(DateTime target) {
  targetTime = target;
  isTimerActive = true;
}

void TimeCounter::Update(float) {
  if (!isTimerActive) return;
  // Taken from the clock each frame instead of adding up frame times, so slow or skipped frames
  // cause no drift.
  int64_t span = targetTime.SecondsSinceEpoch() - Helpers::CurrentTime().SecondsSinceEpoch();
  if (span <= 0) {
    span = 0;
    // Cleared before the event, so that a handler may call StartCountdown and the new countdown
    // stays active.
    isTimerActive = false;
    OnTimerFinished.Raise();
  }
  // The text is rebuilt only when the whole second changes, not every frame.
  if (span == previousSeconds) return;
  previousSeconds = span;
  std::string time = singleUnit ? Helpers::TimeSpanToSingleUnitString(span) : Helpers::TimeSpanToString(span);
  if (TextRenderer* t = label.Get()) t->SetText(prefix.empty() ? time : prefix + " " + time);
}

// Reward container.

void RewardContainer::Fields(FieldVisitor& f) { f("ContainerType", ContainerType); }

// The given list takes the place of the one held before; nothing is appended.
void RewardContainer::Add(std::vector<Resource> rewards, bool) { rewardsInside = std::move(rewards); }

void RewardContainer::AddSpecialItem(Object& item) {
  specialItems.emplace_back(item);
  // Made a child of the container, so it moves with it, and kept out of sight until something
  // activates it.
  item.SetParent(&object());
  item.SetActive(false);
}

}  // namespace ambrel
