#include "devtools/level_bot.h"

#include <fmt/format.h>

#include "app/autoplay.h"
#include "app/button_base.h"
#include "app/input_controller.h"
#include "app/tutorial.h"
#include "engine/clock.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "table/solitaire_controller.h"

namespace ambrel {

namespace {

using O = CardBase::EObstacle;

bool IsCycling(const Card& c) { return c.ObstacleType() == O::CyclingLock || c.ObstacleType() == O::CyclingReverse; }

std::string Join(const std::vector<std::string>& parts, const char* glue) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : glue) + p;
  return out;
}

}  // namespace

std::string LevelBot::ShortRankAndSuitName(const Card& c) {
  static const char* kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "Joker"};
  static const char kSuits[] = {' ', 'C', 'D', 'H', 'S'};
  auto r = static_cast<std::size_t>(c.Rank()), s = static_cast<std::size_t>(c.Suit());
  std::string out = r < std::size(kRanks) ? kRanks[r] : "?";
  if (s > 0 && s < std::size(kSuits)) out += kSuits[s];
  return out;
}

bool LevelBot::SequencePathHelperNEW::AddChallengeModifier(int modifier) {
  if (modifier < challengeModifier) return false;
  challengeModifier = modifier;
  return true;
}

bool LevelBot::TableAtRest() const {
  if (level.judge.pendingEffects > 0) return false;
  for (Card* c : level.base.allCards)
    if (c->collecting || c->IsRevealing() || c->IsFlyingToDeck()) return false;
  for (Card* c : level.base.tableCards.Cards())
    if (!c->IsReadyForInput()) return false;
  return true;
}

LevelBot::EMove LevelBot::AutoplayStep(bool simulateMouse) {
  Table& table = level.table;
  // The question the no-more-moves button asks is answered with finish (a challenge's: give up).
  for (const char* path : {"end_game_window/root/yes", "challenges_quit_window/root/button_give_up"})
    if (Object* finish = level.ScreenObject(path); autoplayUseNoMoreMoves && finish && finish->ActiveInHierarchy()) {
      Press(*finish, simulateMouse);
      return EMove::NoMoreMoves;
    }
  if (level.judge.isNoMoreMovesButton && autoplayUseNoMoreMoves && table.deck.Empty()) {
    if (simulateMouse)
      if (Object* button = level.ScreenObject("no_more_moves"); button && button->ActiveInHierarchy())
        Press(*button, true);
    return EMove::NoMoreMoves;
  }
  if (level.State() != ELevelState::Ready || level.base.tableCards.Empty() || !TableAtRest()) return EMove::None;
  if (TutorialStep(simulateMouse)) return EMove::PlayCard;
  auto paths = AnalyzePaths();
  const SequencePathHelperNEW* best = ChoosePath(paths);
  chosen = best ? best->cards.front() : nullptr;
  if (chosen) {
    Press(*chosen, simulateMouse);
    return EMove::PlayCard;
  }
  // A tap refused during the draw's cool-down would still turn the obstacles, so the bot waits it out.
  if (table.deck.Empty() || table.waste.Empty() || table.deckClickTimer < 0) return EMove::None;
  Press(*table.DeckTopCard(), simulateMouse);
  return EMove::Draw;
}

void LevelBot::Press(Card& card, bool simulateMouse) {
  if (!simulateMouse) {
    level.CardClicked(card);
    return;
  }
  glm::vec3 at = card.object().transform().WorldPosition();
  Autoplay::MoveAndClick(at.x, at.y, at.z);
}

void LevelBot::Press(Object& button, bool simulateMouse) {
  if (!simulateMouse) {
    if (auto* b = button.Get<ButtonBase>()) b->MouseUpAsButtonEvent();
    return;
  }
  glm::vec3 at = button.transform().WorldPosition();
  if (auto* collider = button.Get<Collider>()) at = button.transform().LocalToWorld(glm::vec3(collider->offset, 0));
  Autoplay::MoveAndClick(at.x, at.y, at.z);
}

bool LevelBot::TutorialStep(bool simulateMouse) {
  Tutorial* tutorial = Tutorial::Instance();
  if (!tutorial || !tutorial->IsActive()) return false;
  std::vector<Card*> cards;
  std::vector<Object*> buttons;
  for (auto& ref : InputController::GetWhitelist()) {
    Collider* collider = ref.Get();
    if (!collider) continue;
    if (auto* card = collider->object().Get<Card>())
      cards.push_back(card);
    else if (collider->object().Get<ButtonBase>())
      buttons.push_back(&collider->object());
  }
  if (!cards.empty()) {
    Card* waste = level.table.WasteTopCard();
    for (Card* card : cards)
      if (!card->IsCovered() && card->IsValidMatchFor(waste)) {
        chosen = card;
        Press(*card, simulateMouse);
        return true;
      }
    return false;
  }
  if (buttons.empty()) {
    Autoplay::Click(0, 0, 0);
    return true;
  }
  auto pick = static_cast<std::size_t>(level.base.Rand().Range(0, static_cast<int>(buttons.size()) - 1));
  Press(*buttons[pick], simulateMouse);
  return true;
}

std::vector<LevelBot::SequencePathHelperNEW> LevelBot::AnalyzePaths() {
  lastLog.clear();
  std::vector<SequencePathHelperNEW> paths;
  level.base.CalculateCardsCoveredDepth();
  Card* waste = level.table.WasteTopCard();
  if (!waste) return paths;
  SearchOpenCardsSequence({waste, waste->Rank(), false}, paths, {}, 0, {}, {}, 0);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& p = paths[i];
    std::vector<std::string> names, weights;
    for (Card* c : p.cards) names.push_back(ShortRankAndSuitName(*c));
    for (int w : p.stepWeights) weights.push_back(std::to_string(w));
    lastLog.push_back(fmt::format("[AP] SEQ: {} || TW: {} || C: {} || SW: {} || SD: {}", i + 1, p.sequenceLenght,
                                  Join(names, "_"), Join(weights, " | "), Join(p.outMsg, " | ")));
  }
  const SequencePathHelperNEW* best = ChoosePath(paths);
  if (!best) {
    lastLog.emplace_back("[AP] No match! Take card from deck");
  } else {
    auto index = static_cast<std::size_t>(best - paths.data()) + 1;
    lastLog.push_back(fmt::format("[AP] Choosen sequence : {} || Total sequence weight: {} || First card: {}", index,
                                  best->sequenceLenght, ShortRankAndSuitName(*best->cards.front())));
  }
  return paths;
}

const LevelBot::SequencePathHelperNEW* LevelBot::ChoosePath(const std::vector<SequencePathHelperNEW>& paths) {
  const SequencePathHelperNEW* best = nullptr;
  for (const auto& p : paths) {
    if (!best || p.sequenceLenght > best->sequenceLenght) {
      best = &p;
      continue;
    }
    if (p.sequenceLenght < best->sequenceLenght) continue;
    std::size_t steps = std::min(p.stepWeights.size(), best->stepWeights.size());
    for (std::size_t i = 0; i < steps; ++i) {
      if (p.stepWeights[i] == best->stepWeights[i]) continue;
      if (p.stepWeights[i] > best->stepWeights[i]) best = &p;
      break;
    }
  }
  // Only the challenge penalties can bring a total below zero: then the bot draws to build the sequence.
  if (best && best->sequenceLenght < 0) return nullptr;
  return best;
}

bool LevelBot::Matches(const Seen& candidate, const Seen& previous) const {
  if (!candidate.copy && candidate.card->IsCovered()) return false;
  if (!previous.copy && previous.card->IsCovered()) return false;
  if (candidate.card->ObstacleType() == O::SpreadingLock || previous.card->ObstacleType() == O::SpreadingLock)
    return false;
  if (candidate.rank == CardBase::ERank::Joker || previous.rank == CardBase::ERank::Joker) return true;
  return Card::IsRankValidSequence(candidate.rank, previous.rank);
}

int LevelBot::SearchOpenCardsSequence(const Seen& previous, std::vector<SequencePathHelperNEW>& paths,
                                      const std::vector<Card*>& cardsInSequence, int pathWeight,
                                      const std::vector<int>& stepsTotalWeight,
                                      const std::vector<std::string>& outMsgList, int step) {
  int result = pathWeight;
  bool cycling = step == 1 && level.base.Layout() && level.base.Layout()->HasCyclingCards();
  bool spreading = level.base.Layout() && level.base.Layout()->HasSpreadingLock();
  for (Card* card : level.base.tableCards.Cards()) {
    Seen candidate{card, card->Rank(), false};
    if (cycling && IsCycling(*card)) candidate = {card, card->NextRankForCyclingObstacle(), true};
    if (card->ObstacleBlockedWithKey() || card->Rank() == CardBase::ERank::None) continue;
    if (std::find(cardsInSequence.begin(), cardsInSequence.end(), card) != cardsInSequence.end()) continue;
    if (!Matches(candidate, previous)) continue;

    int depth = candidate.copy ? 0 : card->coveredDepth;
    std::vector<Card*> cards = cardsInSequence;
    cards.push_back(card);
    std::vector<std::string> tags = outMsgList;
    tags.emplace_back("M +2");
    int under;
    if (candidate.copy) {
      cardsUsedInStackChecking.clear();
      under = CardsInStackUnderCard(*card, depth, 0);
    } else if (auto kept = cardsUnder.find(card); kept != cardsUnder.end()) {
      under = kept->second;
    } else {
      cardsUsedInStackChecking.clear();
      under = cardsUnder[card] = CardsInStackUnderCard(*card, depth, 0);
    }
    if (under > 0) tags.push_back("SU +" + std::to_string(under));
    int m = 2 + under;
    if (spreading) {
      cardsUsedInSpecialCardSearch.clear();
      if (IsOnSpreadingLockPath(*card, true)) {
        m += 5;
        tags.emplace_back("(SL +5)");
      }
    }
    cardsUsedInSpecialCardSearch.clear();
    m += SearchForSpecialCardInStack(*card, depth, 0, tags, !candidate.copy);
    int t = pathWeight + m;

    bool endsHere = false;
    if (IsCycling(*card)) {
      if (step >= 2) {
        std::vector<std::string> cut = outMsgList;
        cut.emplace_back("FCL B");
        paths.push_back({cardsInSequence, pathWeight, stepsTotalWeight, cut, 0, {}});
        result = 0;
        continue;
      }
      int bonus = step == 0 ? 40 : 30;
      m += bonus;
      t += bonus;
      tags.push_back("FCL +" + std::to_string(bonus));
      endsHere = true;
    } else if (card->ObstacleType() == O::FreezeLock) {
      m += 30;
      t += 30;
      tags.emplace_back("FFL +30");
      endsHere = true;
    } else if (card->ObstacleType() == O::MultiKey) {
      m += 20;
      t += 20;
      tags.emplace_back("FMK +20");
    }
    std::vector<int> weights = stepsTotalWeight;
    weights.push_back(m);
    bool recorded = false;
    if (endsHere) {
      if (t > pathWeight) {
        paths.push_back({cards, t, weights, tags, 0, {}});
        recorded = true;
      }
      result = recorded ? 0 : t;
      continue;
    }
    int deeper = SearchOpenCardsSequence(candidate, paths, cards, t, weights, tags, step + 1);
    if (deeper > pathWeight) {
      paths.push_back({cards, deeper, weights, tags, 0, {}});
      recorded = true;
    }
    result = recorded ? 0 : deeper;
  }
  return result;
}

// A card lies under another when it overlaps it, is covered, and lies deeper in the stack.
bool LevelBot::IsUnder(const Card& c, const Card& x, int xDepth) const {
  return &c != &x && c.IsCovered() && xDepth < c.coveredDepth && Card::ShapesOverlap(c, x);
}

int LevelBot::CardsInStackUnderCard(const Card& card, int depth, int cardsInStack) {
  for (Card* c : level.base.tableCards.Cards()) {
    if (!IsUnder(*c, card, depth) || cardsUsedInStackChecking.contains(c)) continue;
    cardsUsedInStackChecking.insert(c);
    cardsInStack = CardsInStackUnderCard(*c, c->coveredDepth, cardsInStack + 1);
  }
  return cardsInStack;
}

bool LevelBot::IsOnSpreadingLockPath(Card& card, bool initCall) {
  if (auto kept = onSpreadingLockPath.find(&card); kept != onSpreadingLockPath.end()) return kept->second;
  bool found = false;
  for (Card* c : level.base.tableCards.Cards()) {
    if (found) break;
    if ((c != &card && !Card::ShapesOverlap(*c, card)) || cardsUsedInSpecialCardSearch.contains(c)) continue;
    cardsUsedInSpecialCardSearch.insert(c);
    found = c->ObstacleType() == O::SpreadingLock || IsOnSpreadingLockPath(*c, false);
  }
  if (initCall) onSpreadingLockPath[&card] = found;
  return found;
}

int LevelBot::SearchForSpecialCardInStack(const Card& card, int depth, int pathWeight,
                                          std::vector<std::string>& outMsgList, bool initCall) {
  if (auto kept = special.find(&card); kept != special.end()) {
    outMsgList.insert(outMsgList.end(), kept->second.tags.begin(), kept->second.tags.end());
    return kept->second.weight;
  }
  std::vector<std::string> added;
  for (Card* c : level.base.tableCards.Cards()) {
    if (!IsUnder(*c, card, depth) || cardsUsedInSpecialCardSearch.contains(c)) continue;
    cardsUsedInSpecialCardSearch.insert(c);
    if (c->HasKey()) {
      specialTags[c].emplace_back("(FKU: +20)");
      outMsgList.emplace_back("(FKU: +20)");
      return pathWeight + 20;
    }
    if (c->PowerupType() == CardBase::EPowerup::Deck) {
      specialTags[c].emplace_back("(FSCU: +20)");
      outMsgList.emplace_back("(FSCU: +20)");
      return pathWeight + 20;
    }
    pathWeight = SearchForSpecialCardInStack(*c, c->coveredDepth, pathWeight, outMsgList, false);
  }
  if (initCall) special[&card] = {pathWeight, {}};
  return pathWeight;
}

}  // namespace ambrel
