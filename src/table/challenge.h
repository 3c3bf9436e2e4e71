// A challenge level's sequence: the steps that matched cards must follow in order, the step due next,
// and a short memory of earlier steps so that undo can go back. The display listens to its events.
#pragma once

#include <string>
#include <vector>

#include "engine/event.h"

namespace ambrel {

class Card;
struct ChallengeStep;

class Challenge {
 public:
  static constexpr int kMaxLastSteps = 10;

  Event<int> OnStepComplete;
  Event<int> OnStepBack;
  Event<> OnChallengeComplete;
  Event<> OnChallengeReset;

  explicit Challenge(const std::string& sequence);
  ~Challenge();
  // The symbols that draw a sequence: its steps with a separator between each two.
  static std::vector<std::string> Symbols(const std::string& sequence);

  int currentStep = 0;
  const std::vector<ChallengeStep>& Steps() const { return steps; }
  int StepCount() const;
  bool IsActive() const { return isActive; }
  bool IsCompleted() const { return isCompleted; }
  const std::vector<int>& LastSteps() const { return lastSteps; }

  void ValidateStep(const Card& card, bool firstCheck);
  void RememberLastStep();
  void ResetChallengeSteps();
  void StepBack();
  void ResetChallenge();

  static bool Satisfies(const ChallengeStep& step, const Card& card);
  // Steps numbered from 1; past the end is false.
  bool ValidateCardForStep(const Card& card, int stepId) const;
  int StepType(int stepId) const;

 private:
  std::vector<ChallengeStep> steps;
  bool isActive = true;
  bool isCompleted = false;
  std::vector<int> lastSteps;
};

}  // namespace ambrel
