// The machine that teaches the game. A tutorial is a chain of steps: each puts an overlay on the screen
// (a text frame, arrows, pulsing circles, an invisible button over a real one), lets only a few
// objects take presses through the dispatcher's whitelist, and ends when one of them is pressed or the
// full-screen catcher is tapped. Its end removes the overlay and runs the step it chose, at once or
// after a delay; Finish closes the chain and announces it. What each step shows is registered by the
// screen it belongs to; this class holds only what the steps share.
#pragma once

#include "engine/collider.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "state/names.h"

#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ambrel {

class ButtonBase;
class ButtonStandard;
class Object;

// Keeps an overlay piece by what it marks while the screen changes shape: each frame the piece stands at
// the same offset from the mark's place, read afresh; a mark that is gone leaves it where it is.
class TutorialFollow : public Component {
 public:
  using Where = std::function<std::optional<glm::vec3>()>;
  Where where;
  glm::vec3 offset{0};

 protected:
  void LateUpdate(float dt) override;
};

class Tutorial : public Component, public TutorialBase {
 public:
  static constexpr float kFinishDelay = 0.3f;
  static constexpr float kPollDelay = 0.5f;
  static constexpr float kShrinkSeconds = 0.2f;
  static constexpr float kGrowSeconds = 0.3f;
  static constexpr float kCatcherDelay = 1.0f;

  // What a screen registers for one of its steps: how it is built, and what its end does beyond
  // removing the overlay.
  struct StepDefinition {
    std::function<void(Tutorial&)> build;
    std::function<void()> onComplete;
  };

  Ref<Object> catcher;
  Ref<Object> arrowTemplate;
  Ref<Object> circleTemplate;
  Ref<Object> alternativeCircleTemplate;
  Ref<Object> ringTemplate;
  Ref<Object> frameTemplate;
  Ref<Object> taskListFrameTemplate;
  Ref<Object> shadeMask;
  Ref<Object> circleMask;
  Ref<Object> elipseMask;
  Ref<Object> invisibleCardTemplate;
  float onCatcherClickDelay = 0;
  Event<> OnTutorialCompleted;

  // Set by the step being built: its successor, and how long to wait before running it on its own.
  EStep nextStep = EStep::None;
  float nextStepDelay = 0;

  ~Tutorial() override;
  void Fields(FieldVisitor& f) override;

  static Tutorial* Instance() { return instance; }
  static std::string StepName(EStep step);

  void RegisterStep(EStep step, StepDefinition definition);
  // A screen on which no step may show (a level opened from the editor) says so here.
  void SuppressSteps(std::function<bool()> whether) { suppressed = std::move(whether); }

  bool IsActive() const { return nextStep != EStep::None; }
  bool IsDone() const { return nextStep == EStep::None; }
  EStep Step() const { return step; }
  EStep PreviousStep() const { return previousStep; }

  void RunStep(EStep s);
  void CompleteStep();
  void CompleteStepAndClearTutorial();
  void AutoCompleteOnClick();
  void OnCatcherClicked();
  void WatchedColliderPressed(Collider* collider);
  void WatchedColliderClicked(Collider* collider);
  void WhitelistButton(ButtonBase& button);

  // The overlay; every object made here goes when the step ends.
  Object* ShowText(glm::vec3 position, const std::string& textId, const Object* frame = nullptr, bool oneTime = false,
                   bool tap = false);
  Object* ShowTextAtPixels(float x, float y, const std::string& textId, const Object* frame = nullptr,
                           bool oneTime = false, bool tap = false);
  Object* ShowTaskList(glm::vec3 position, const std::string& titleId, const std::string& taskId, bool oneTime = false,
                       bool tap = false);
  Object* ShowTaskListAtPixels(float x, float y, const std::string& titleId, const std::string& taskId,
                               bool oneTime = false, bool tap = false);
  Object& ShowCircle(glm::vec3 position, bool alternative = false);
  // Makes a piece of the overlay follow what it marks from now on.
  static void Follow(Object& piece, TutorialFollow::Where where);
  // The same, for a mark that is an object: its place, flat on the screen.
  static TutorialFollow::Where PlaceOf(const Object& mark);
  // A round-cornered ring of that size round what the step marks, and an arrow at its top left corner.
  Object& ShowRing(glm::vec3 centre, glm::vec2 size);
  void PointAtRing(glm::vec3 centre, glm::vec2 size, const TutorialFollow::Where& where = nullptr);
  Object& ShowArrow(glm::vec3 position, float angle, float distance);
  // An arrow and a circle, at what the step wants pressed; with a mark to follow, they keep by it.
  void PointAt(glm::vec3 position, const TutorialFollow::Where& where = nullptr);
  ButtonStandard& ShowInvisibleCard(glm::vec3 position, std::function<void()> action);
  void ChangeFrameSize(Object* frame, float width, float height, float tapOffset);
  glm::vec3 GetTextPositionForObject(const Object& target) const;
  Object& ShowCircleMask(glm::vec3 position, float scale);
  Object& ShowElipseMask(glm::vec3 position, float rotation);
  void ShowShadeMask(bool autoHide);
  void HideShadeMask();
  static bool IsObjectIsInUpperScreen(const Object& target);
  // Adds an object that a step made itself, so that the step's end removes it too.
  void AddToOverlay(Object& o) { activeObjects.emplace_back(o); }
  std::size_t OverlayCount() const { return activeObjects.size(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  Object* MakeFrame(const Object* frame, glm::vec3 position, bool oneTime, const std::string& onceId, bool tap);
  Object& Make(const Object& original, glm::vec3 position);
  static glm::vec3 KeptInView(const Object& frame, glm::vec3 position);
  void PlayTapHint(Object& tap);

  static inline Tutorial* instance = nullptr;
  std::map<EStep, StepDefinition> steps;
  std::function<bool()> suppressed;
  EStep step = EStep::None;
  EStep previousStep = EStep::None;
  float delay = 0;
  std::vector<Ref<Object>> activeObjects;
  std::vector<std::string> alreadyShownStringId;
  bool hideShadeMask = false;
  // The press that last ended a step: its own click must not end the next one too.
  uint64_t pressThatEndedStep = 0;
  Subscription pressed, clicked;
};

}  // namespace ambrel
