// Small displays that many screens share: a number that rolls to a new value, a bar that fills towards
// a maximum, a countdown to a moment of the game clock, and the bag, box or jar that carries rewards to
// the reveal.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "state/date_time.h"
#include "state/names.h"
#include "state/resource.h"

#include <span>
#include <string>
#include <vector>

namespace ambrel {

class Mask;
class Object;
class SpriteRenderer;
class TextRenderer;
struct EnumName;

class RollingCounter : public Component {
 public:
  static constexpr float kFadeInSeconds = 0.3f;
  static constexpr float kBumpScale = 1.25f;
  static constexpr float kBumpSeconds = 0.6f;

  Ref<TextRenderer> label;  // a caption that fades with the number
  bool bumpOnFinish = true;
  Ref<TextRenderer> counterText;

  void Fields(FieldVisitor& f) override;

  // A maximum of 0 keeps the one set before. A roll under way ends at this value. The numbers are kept
  // in double precision, so that every whole count the profile holds is shown exactly.
  void SetStartingValue(double start, double maximum, std::string prefix);
  void StartRolling(double target, float rollingTime, float delay, double maximum, std::string prefix);
  void UpdateText();
  void SetAlpha(float alpha);
  void Finish();
  void FinishNow();
  double DisplayedValue() const { return value; }
  double TargetValue() const { return target; }
  bool Finished() const { return finished; }

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  double value = 0;
  double target = 123;
  double maximum = 0;
  float rollingTime = 2;
  double speed = 0;
  float delay = 0;
  bool started = false;
  bool finished = false;
  std::string additionalTextLeft;
};

// The fill is revealed from the left edge by a mask over it. Children: "fill", "top", "bkg", "mask"
// (with the fill inside it) and "text".
class ProgressBar : public Component {
 public:
  float currentValue = 0;
  float minValue = 0;
  float maxValue = 1;  // never 0
  float width = 5;
  float height = 0.7f;
  float offsetInPixels = 10;  // never 0
  bool showPercent = false;

  void Fields(FieldVisitor& f) override;

  void SetMinMaxValues(float min, float max);
  void UpdateBar(float value);
  // Fills towards `target` over `time` seconds; a time of 0 changes nothing.
  void UpdateBarInTime(float target, float time);
  void Show();
  void Hide();
  void ShowPercents(bool on) { showPercent = on; }
  std::string Text() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Redraw(bool truncateNumbers = false);
  Routine Fill(float target, float time);

  float offset = 0;
  Ref<SpriteRenderer> fill, top, bkg;
  Ref<Mask> mask;
  Ref<TextRenderer> text;
};

// Shows the time left until a moment of the game clock, and calls back once when it is reached.
class TimeCounter : public Component {
 public:
  Ref<TextRenderer> label;
  Ref<TextRenderer> labelUI;  // the head-up text, shown when there is no label
  std::string prefixStringId;
  bool singleUnit = false;
  Event<> OnTimerFinished;

  void Fields(FieldVisitor& f) override;

  void StartCountdown(DateTime target);
  void StopCountdown() { isTimerActive = false; }
  bool IsTimerActive() const { return isTimerActive; }

 protected:
  void Start() override;
  void Update(float dt) override;

 private:
  std::string prefix;
  bool isTimerActive = false;
  int64_t previousSeconds = -1;
  DateTime targetTime;
};

// A bag, box or coin jar with the rewards it brings to the reveal.
class RewardContainer : public Component {
 public:
  ERewardContainerType ContainerType = ERewardContainerType::None;

  void Fields(FieldVisitor& f) override;

  const std::vector<Resource>& Rewards() const { return rewardsInside; }
  // The list replaces what was inside; merging is not asked for by any caller.
  void Add(std::vector<Resource> rewards, bool mergeResources = false);
  void AddSpecialItem(Object& item);
  const std::vector<Ref<Object>>& SpecialItems() const { return specialItems; }

 private:
  std::vector<Resource> rewardsInside;
  std::vector<Ref<Object>> specialItems;
};

std::span<const EnumName> EnumNames(ERewardContainerType);

}  // namespace ambrel
