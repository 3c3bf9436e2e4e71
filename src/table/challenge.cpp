/*
 * Checks a card against the step due, then advances the sequence, restarts it or completes it, and
 * raises the matching events. A first check stores the position before changing it, and StepBack
 * pops that position again.
 */
#include "table/challenge.h"

#include "engine/log.h"
#include "state/game_data.h"
#include "table/card.h"

namespace ambrel {

namespace {
constexpr const char* kColors[] = {"None", "Red", "Black"};
}  // namespace

Challenge::Challenge(const std::string& sequence) : steps(GameData::GetChallengeSteps(sequence)) {}
// Defined here because the header only forward-declares ChallengeStep, and destroying the vector
// needs the complete type.
Challenge::~Challenge() = default;

std::vector<std::string> Challenge::Symbols(const std::string& sequence) {
  return GameData::GetSequenceSymbols(sequence);
}

int Challenge::StepCount() const { return static_cast<int>(steps.size()); }

bool Challenge::Satisfies(const ChallengeStep& step, const Card& card) {
  // None in a field accepts anything, so a step with only a rank matches that rank in every suit.
  return (step.rank == CardBase::ERank::None || step.rank == card.Rank()) &&
         (step.suit == CardBase::ESuit::None || step.suit == card.Suit()) &&
         (step.color == CardBase::EColor::None || step.color == card.Color());
}

bool Challenge::ValidateCardForStep(const Card& card, int stepId) const {
  return stepId >= 1 && stepId <= StepCount() && Satisfies(steps[static_cast<std::size_t>(stepId - 1)], card);
}

int Challenge::StepType(int stepId) const {
  if (stepId < 1 || stepId > StepCount()) return 0;
  auto& s = steps[static_cast<std::size_t>(stepId - 1)];
  // Rank, suit and colour are bits 1, 2 and 4: a step with rank and suit gives 3.
  return (s.rank != CardBase::ERank::None ? 1 : 0) | (s.suit != CardBase::ESuit::None ? 2 : 0) |
         (s.color != CardBase::EColor::None ? 4 : 0);
}

void Challenge::ValidateStep(const Card& card, bool firstCheck) {
  if (currentStep >= StepCount()) return;
  if (Satisfies(steps[static_cast<std::size_t>(currentStep)], card)) {
    Log::Info("[CH] Match: " + card.RankName() + "|" + card.SuitName() + "|" + kColors[static_cast<int>(card.Color())]);
    if (firstCheck) RememberLastStep();
    ++currentStep;
    OnStepComplete.Raise(currentStep);
  } else if (firstCheck) {
    RememberLastStep();
    ResetChallengeSteps();
    // The card that broke the sequence may start it anew. With steps 5, 6, 7 and position 2, a 5
    // stores 2, resets to 0 and then matches, leaving 1. Passing false stops a second store and
    // endless recursion, so one StepBack returns to 2.
    ValidateStep(card, false);
    return;
  }
  if (currentStep == StepCount() && isActive) {
    Log::Info("[CH] Challenge completed");
    isCompleted = true;
    OnChallengeComplete.Raise();
    isActive = false;
  }
}

void Challenge::RememberLastStep() {
  Log::Info("[CH] Adding last step: " + std::to_string(currentStep));
  if (static_cast<int>(lastSteps.size()) >= kMaxLastSteps) lastSteps.erase(lastSteps.begin());
  lastSteps.push_back(currentStep);
}

void Challenge::ResetChallengeSteps() {
  currentStep = 0;
  OnChallengeReset.Raise();
  Log::Info("[CH] Challenge reseted");
}

void Challenge::StepBack() {
  if (lastSteps.empty()) return;
  currentStep = lastSteps.back();
  lastSteps.pop_back();
  Log::Info("[CH] Current step: " + std::to_string(currentStep));
  OnStepBack.Raise(currentStep);
}

void Challenge::ResetChallenge() {
  isActive = true;
  isCompleted = false;
  currentStep = 0;
}

}  // namespace ambrel
