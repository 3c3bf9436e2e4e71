/*
 * Moves a value towards its target at a steady speed and writes it as text. StartRolling sets the
 * speed, an optional delay hides the counter first, and Update adds speed × time until the target
 * is reached or passed, when Finish sets the exact value.
 */
#include "app/rolling_counter.h"

#include <cmath>

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/text_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(RollingCounter);

void RollingCounter::Fields(FieldVisitor& f) {
  f("label", label);
  f("bumpOnFinish", bumpOnFinish);
}

void RollingCounter::Awake() { Text(); }

TextRenderer* RollingCounter::Text() {
  if (!counterText) counterText = object().Get<TextRenderer>();
  return counterText.Get();
}

void RollingCounter::SetStartingValue(float start, float newMaximum, std::string prefix) {
  additionalTextLeft = std::move(prefix);
  value = target = start;
  // Zero keeps the maximum set before.
  if (newMaximum != 0) maximum = newMaximum;
  UpdateText();
}

// Starts from the value held now, so a new call during a roll goes on without a jump: from 10 to
// 60 in 2 seconds is 25 a second.
void RollingCounter::StartRolling(float newTarget, float time, float newDelay, float newMaximum, std::string prefix) {
  Text();
  additionalTextLeft = std::move(prefix);
  target = newTarget;
  if (newMaximum != 0) maximum = newMaximum;
  rollingTime = time;
  // A roll of no time lands on its target at the next frame, however far it is.
  speed = time > 0 ? (target - value) / time : (target >= value ? INFINITY : -INFINITY);
  delay = newDelay;
  if (delay > 0) SetAlpha(0);
  started = true;
  finished = false;
}

void RollingCounter::UpdateText() {
  TextRenderer* t = Text();
  if (!t) return;
  // Rounded up, so a countdown to 0 shows 0 only once it gets there: 0.2 still reads 1.
  std::string s = additionalTextLeft + std::to_string(static_cast<long long>(std::ceil(value)));
  if (maximum != 0) s += "/" + std::to_string(static_cast<long long>(std::ceil(maximum)));
  if (s != t->text) t->SetText(std::move(s));
}

void RollingCounter::SetAlpha(float alpha) {
  if (TextRenderer* t = Text()) t->SetAlpha(alpha);
  if (TextRenderer* l = label.Get()) l->SetAlpha(alpha);
}

void RollingCounter::Finish() {
  finished = true;
  value = target;
  UpdateText();
  if (bumpOnFinish) Engine::Current().tweens().PunchScale(object(), glm::vec3(kBumpScale - 1), kBumpSeconds, 1, 1);
}

void RollingCounter::FinishNow() {
  if (finished) return;
  Finish();
  // A roll cut short during its delay is still hidden.
  SetAlpha(1);
}

void RollingCounter::Update(float dt) {
  if (!started || finished) return;
  if (delay > 0) {
    delay -= dt;
    // The fade overlaps the roll, which starts on the next update.
    if (delay <= 0) Engine::Current().tweens().Value(object(), 0, 1, kFadeInSeconds, [this](float a) { SetAlpha(a); });
    return;
  }
  value += speed * dt;
  if ((speed >= 0 && value >= target) || (speed < 0 && value <= target)) {
    Finish();
    return;
  }
  UpdateText();
}

}  // namespace ambrel
