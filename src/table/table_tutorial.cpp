#include "table/table_tutorial.h"

#include <algorithm>

#include "app/button_standard.h"
#include "app/tutorial.h"
#include "engine/object.h"
#include "table/solitaire_controller.h"

namespace ambrel {

using Step = TutorialBase::EStep;
using ERank = CardBase::ERank;

namespace {

constexpr glm::vec3 kTopText{0, 4, 0}, kHighText{0, 3.2f, 0}, kLowText{0, -0.8f, 0};
constexpr int kFullStreak = 5;

}  // namespace

Card* TableTutorial::FindValidCard(ERank rank, std::optional<bool> hasKey, std::optional<bool> hasPowerup,
                                   std::optional<bool> hasObstacle, bool includeCovered) const {
  for (Card* c : level.base.tableCards.Cards()) {
    if (rank != ERank::None && c->Rank() != rank) continue;
    if (hasKey && c->HasKey() != *hasKey) continue;
    if (hasPowerup && c->HasPowerup() != *hasPowerup) continue;
    if (hasObstacle && c->HasObstacle() != *hasObstacle) continue;
    if (c->IsCovered() && !includeCovered) continue;
    return c;
  }
  return nullptr;
}

std::vector<ERank> TableTutorial::FindNextCardRank(bool hasKey) const {
  std::vector<ERank> ranks;
  Card* waste = level.table.WasteTopCard();
  for (Card* c : level.base.tableCards.Cards()) {
    if (!c->IsValidMatchFor(waste) || c->HasLock() || c->HasKey() != hasKey) continue;
    if (std::find(ranks.begin(), ranks.end(), c->Rank()) == ranks.end()) ranks.push_back(c->Rank());
  }
  return ranks;
}

// Points at the card of the first rank that plays now and lets only it be pressed.
Card* TableTutorial::PointAtFirstMatch(Tutorial& tutorial) {
  auto ranks = FindNextCardRank(false);
  if (ranks.empty()) return nullptr;
  Card* card = FindValidCard(ranks.front(), std::nullopt, std::nullopt, std::nullopt, false);
  if (!card) return nullptr;
  tutorial.PointAt(card->object().transform().WorldPosition());
  tutorial.WhitelistButton(*card);
  return card;
}

void TableTutorial::CircleWaste(Tutorial& tutorial, bool alternative) {
  tutorial.ShowCircle(level.table.WastePosition() * glm::vec3(1, 1, 0), alternative);
}

void TableTutorial::Register(Tutorial& tutorial) {
  auto step = [&tutorial](Step s, std::function<void(Tutorial&)> build) { tutorial.RegisterStep(s, {build, {}}); };

  step(Step::Tutorial_1, [this](Tutorial& t) {
    t.ShowText(kTopText, "tutorial_1");
    for (ERank r : {ERank::King, ERank::Two})
      if (Card* c = FindValidCard(r, std::nullopt, std::nullopt, std::nullopt, false)) {
        t.PointAt(c->object().transform().WorldPosition());
        t.WhitelistButton(*c);
      }
    CircleWaste(t);
    t.nextStep = Step::Tutorial1_2;
  });
  step(Step::Tutorial1_2, [this](Tutorial& t) {
    if (FindNextCardRank(false).empty()) {
      t.nextStep = Step::Tutorial1_3;
      t.CompleteStep();
      return;
    }
    t.ShowText(kHighText, "tutorial_1_2", nullptr, true);
    PointAtFirstMatch(t);
    CircleWaste(t);
    t.nextStep = Step::Tutorial1_2;
  });
  step(Step::Tutorial1_3, [this](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_1_3");
    if (Card* top = level.table.DeckTopCard()) {
      t.ShowCircle(top->object().transform().WorldPosition());
      t.WhitelistButton(*top);
    }
    t.nextStep = Step::Tutorial1_4;
  });
  step(Step::Tutorial1_4, [this](Tutorial& t) {
    t.ShowText(kTopText, "tutorial_1_4", nullptr, true);
    PointAtFirstMatch(t);
    CircleWaste(t);
    t.nextStep = Step::Tutorial1_5;
  });
  // Free play with the playable cards let through; a press on the deck while one fits is caught.
  step(Step::Tutorial1_5, [this](Tutorial& t) {
    auto ranks = FindNextCardRank(false);
    t.nextStep = Step::Tutorial1_5;
    if (ranks.empty()) {
      if (level.base.tableCards.Empty()) {
        t.nextStep = Step::Finish;
        t.CompleteStep();
      } else if (Card* top = level.table.DeckTopCard()) {
        t.WhitelistButton(*top);
      }
      return;
    }
    for (ERank r : ranks)
      if (Card* c = FindValidCard(r, std::nullopt, std::nullopt, std::nullopt, false)) t.WhitelistButton(*c);
    if (Card* top = level.table.DeckTopCard()) {
      auto& invisible =
          t.ShowInvisibleCard(top->object().transform().WorldPosition(), [&t] { t.nextStep = Step::MovesAvailable; });
      t.WhitelistButton(invisible);
    }
  });
  step(Step::MovesAvailable, [this](Tutorial& t) {
    auto ranks = FindNextCardRank(false);
    if (ranks.empty()) {
      t.nextStep = Step::Finish;
      t.CompleteStep();
      return;
    }
    if (Card* c = FindValidCard(ranks.back(), std::nullopt, std::nullopt, std::nullopt, false)) c->Shake(false);
    t.ShowText(kLowText, "tutorial_moves_available", nullptr, false, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial1_5;
  });

  step(Step::Tutorial_2, [this](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_2");
    PointAtFirstMatch(t);
    CircleWaste(t);
    if (Object* meter = level.ScreenObject("streak_meter")) t.ShowCircle(meter->transform().WorldPosition(), true);
    t.nextStep = Step::Tutorial2_1;
  });
  step(Step::Tutorial2_1, [this](Tutorial& t) {
    if (level.bonusMeter.Counter() > kFullStreak) {
      t.nextStep = Step::Tutorial2_2;
      t.CompleteStep();
      return;
    }
    t.ShowText(kTopText, "tutorial_2_1_a", nullptr, true);
    PointAtFirstMatch(t);
    if (Card* top = level.table.DeckTopCard()) {
      auto& invisible = t.ShowInvisibleCard(top->object().transform().WorldPosition(),
                                            [&t] { t.nextStep = Step::Tutorial2_BreakingSequence; });
      t.WhitelistButton(invisible);
    }
    CircleWaste(t);
    t.nextStep = Step::Tutorial2_1;
  });
  step(Step::Tutorial2_2, [](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_2_2", nullptr, false, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial2_3;
  });
  step(Step::Tutorial2_3, [this](Tutorial& t) {
    if (Card* c = PointAtFirstMatch(t)) t.ShowCircle(c->object().transform().WorldPosition());
    t.nextStep = Step::Tutorial2_4;
  });
  step(Step::Tutorial2_4, [](Tutorial& t) {
    t.ShowText(kHighText, "tutorial_2_4", nullptr, true, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial2_5;
  });
  step(Step::Tutorial2_5, [this](Tutorial& t) {
    level.undo.forceDisableUndo = false;
    t.nextStep = Step::Finish;
    t.CompleteStep();
  });
  step(Step::Tutorial2_BreakingSequence, [this](Tutorial& t) {
    if (FindNextCardRank(false).empty()) {
      t.nextStep = Step::Tutorial2_2;
      t.CompleteStep();
      return;
    }
    t.ShowText(kLowText, "tutorial_2_1_b", nullptr, false, true);
    t.AutoCompleteOnClick();
    t.nextStep = Step::Tutorial2_1;
  });
}

}  // namespace ambrel
