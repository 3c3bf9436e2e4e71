// The lessons that run on the table: the first two levels, which teach matching, drawing and the
// streak, step by step. The level registers them with the tutorial when it starts; each step points at
// the cards that may be played and lets only those take presses.
#pragma once

#include <glm/vec3.hpp>

#include <functional>
#include <optional>
#include <vector>

#include "state/card_base.h"

namespace ambrel {

class Card;
class Object;
class SolitaireController;
class Tutorial;

class TableTutorial {
 public:
  explicit TableTutorial(SolitaireController& level) : level(level) {}

  void Register(Tutorial& tutorial);

  // The first table card that passes every filter; an absent flag passes every card.
  Card* FindValidCard(CardBase::ERank rank, std::optional<bool> hasKey, std::optional<bool> hasPowerup,
                      std::optional<bool> hasObstacle, bool includeCovered) const;
  // The ranks, once each in table order, of the unlocked cards that match the waste top.
  std::vector<CardBase::ERank> FindNextCardRank(bool hasKey) const;

 private:
  Card* PointAtFirstMatch(Tutorial& tutorial);
  void CircleWaste(Tutorial& tutorial, bool alternative = true);
  // Where a head-up object rests, read afresh: its group may slide, and the screen's edges move with its shape.
  std::function<std::optional<glm::vec3>()> RestingPlace(const Object& o) const;
  void RegisterObstacleLessons(Tutorial& tutorial);
  // The lessons of the helps on the level screen's slots: a free undo after a missed match, a free joker
  // and deck restore when nothing is left to play.
  void RegisterHelpLessons(Tutorial& tutorial);
  // The sequence of a challenge level, explained over the table.
  void RegisterChallengeLesson(Tutorial& tutorial);
  // The first uncovered table card that matches the waste top and carries one of the obstacles.
  Card* MatchWithObstacle(const std::vector<CardBase::EObstacle>& kinds) const;
  SolitaireController& level;
};

}  // namespace ambrel
