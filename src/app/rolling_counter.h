// A number on screen that counts up or down to a new value over a set time: coin counters, stars,
// prices, collected tokens. It writes the text on its own object, optionally behind a prefix such as
// an inline coin picture, and gives a small bump when a roll ends.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class TextRenderer;

class RollingCounter : public Component {
 public:
  static constexpr float kFadeInSeconds = 0.3f;
  static constexpr float kBumpScale = 1.25f;
  static constexpr float kBumpSeconds = 0.6f;

  Ref<TextRenderer> label;  // a caption whose alpha follows the counter's
  bool bumpOnFinish = true;

  void Fields(FieldVisitor& f) override;

  void SetStartingValue(float start, float maximum = 0, std::string prefix = "");
  void StartRolling(float target, float rollingTime, float delay = 0, float maximum = 0, std::string prefix = "");
  void UpdateText();
  void SetAlpha(float alpha);
  void Finish();
  void FinishNow();
  float DisplayedValue() const { return value; }
  float TargetValue() const { return target; }
  bool Rolling() const { return started && !finished; }

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  TextRenderer* Text();

  Ref<TextRenderer> counterText;
  float value = 0;
  float target = 123;
  float maximum = 0;
  float rollingTime = 2;
  float speed = 0;
  float delay = 0;
  bool started = false;
  bool finished = false;
  std::string additionalTextLeft;
};

}  // namespace ambrel
