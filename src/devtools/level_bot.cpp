/*
 * Plays the table one move per AutoplayStep call and finds the move by a depth-first search over
 * chains of matches. A step deals with finish questions and a blocked level first, then with
 * lessons, and only then weighs the cards through AnalyzePaths. That call records chains with
 * their step weights, hands them to the challenge pass when one applies, and leaves ChoosePath to
 * pick a chain or a draw. The choice waits in chosen, vouched for by pathAnalyzed, until it is
 * pressed or the table changes. The weight helpers share visited sets, cleared before each outer
 * walk, and maps that keep a card's first value.
 */
#include "devtools/level_bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/autoplay.h"
#include "app/button_base.h"
#include "app/input_controller.h"
#include "app/tutorial.h"
#include "devtools/challenge_search.h"
#include "engine/clock.h"
#include "engine/collider.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/solitaire_controller.h"

namespace ambrel {

namespace {

using O = CardBase::EObstacle;

bool IsCycling(const Card& c) { return c.ObstacleType() == O::CyclingLock || c.ObstacleType() == O::CyclingReverse; }

// Glue goes in only once out holds text, so empty parts at the front leave none behind.
std::string Join(const std::vector<std::string>& parts, const char* glue) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : glue) + p;
  return out;
}

// Seconds to two decimals, halves to the even neighbour, as the timing lines write them.
double Rounded(double seconds) { return std::nearbyint(seconds * 100) / 100; }

// Trailing zeros are dropped: 0.504 seconds is rounded to 0.5 and written as 0.5, not 0.50.
std::string SecondsText(double seconds) { return fmt::format("{}", Rounded(seconds)); }

bool AnswersLessonsIn(ELevelState state) {
  return state == ELevelState::FinalBonuses || state == ELevelState::Finished || state == ELevelState::QuickShop ||
         state == ELevelState::ChallengesQuitWindow;
}

}  // namespace

LevelBot::LevelBot(SolitaireController& level) : level(level) {}

// Defined here, where challenge_search.h is included, because the unique_ptr member needs the
// complete ChallengeSearch type to destroy it and the header only declares that class.
LevelBot::~LevelBot() = default;

// A count already in the table gets its time appended to the same row: searches of 12, 30 and 12
// paths leave two rows, 12 with two times and 30 with one.
void LevelBot::SearchTimes::Add(Table& table, int count, double seconds) {
  auto row = std::find_if(table.begin(), table.end(), [count](const auto& r) { return r.first == count; });
  if (row == table.end()) row = table.insert(table.end(), {count, {}});
  row->second.push_back(seconds);
}

// Both name tables are indexed by the enums' numeric values, so they must stay in the enums'
// order. Rank 10 with suit 3 gives 10H; rank 0 gives no text, a rank past the table gives a
// question mark, and suit 0 or one past the table adds no letter.
std::string LevelBot::ShortRankAndSuitName(const Card& c) {
  static const char* kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "Joker"};
  static const char kSuits[] = {' ', 'C', 'D', 'H', 'S'};
  auto r = static_cast<std::size_t>(c.Rank()), s = static_cast<std::size_t>(c.Suit());
  std::string out = r < std::size(kRanks) ? kRanks[r] : "?";
  if (s > 0 && s < std::size(kSuits)) out += kSuits[s];
  return out;
}

std::string LevelBot::CardNames(const SequencePathHelperNEW& path) {
  std::vector<std::string> names;
  for (Card* c : path.cards) names.push_back(ShortRankAndSuitName(*c));
  return Join(names, "_");
}

// An equal modifier is accepted and reported as true; only a strictly smaller one is refused.
bool LevelBot::SequencePathHelperNEW::AddChallengeModifier(int modifier) {
  if (modifier < challengeModifier) return false;
  challengeModifier = modifier;
  return true;
}

// Movement is checked over allCards, because a card that has left tableCards may still be flying
// or being collected. Readiness for input is asked only of the cards on the table.
bool LevelBot::TableAtRest() const {
  if (level.judge.pendingEffects > 0) return false;
  for (Card* c : level.base.allCards)
    if (c->collecting || c->IsRevealing() || c->IsFlyingToDeck()) return false;
  for (Card* c : level.base.tableCards.Cards())
    if (!c->IsReadyForInput()) return false;
  return true;
}

// A call makes one press at most. PlayCard is also returned for a lesson's step that taps a button
// or the bare screen, so it does not prove that a card was played.
LevelBot::EMove LevelBot::AutoplayStep(bool simulateMouse) {
  Table& table = level.table;
  // While a deck restore is left to it, the bot answers no finish question and gives nothing up.
  bool restoreLeft = level.autoplayUseDeckRestore && level.autoplayDeckRestoreAmount > 0;
  // Once the question the no-more-moves button asks is open, whoever pressed it, the bot answers it with
  // finish (a challenge's: give up).
  if (!restoreLeft)
    for (const char* path : {"end_game_window/root/yes", "challenges_quit_window/root/button_give_up"})
      if (Object* finish = level.ScreenObject(path); finish && finish->ActiveInHierarchy()) {
        Press(*finish, simulateMouse);
        return EMove::NoMoreMoves;
      }
  // With deck restores in use the bot gives up only once none are left, whatever
  // autoplayUseNoMoreMoves says; without them that flag decides. Restores on with 2 left gives
  // false, with 0 left gives true.
  bool giveUp = level.autoplayUseDeckRestore ? !restoreLeft : autoplayUseNoMoreMoves;
  if (level.judge.isNoMoreMovesButton && giveUp && table.deck.Empty()) {
    if (Object* button = level.ScreenObject(SolitaireController::kNoMoreMovesButton);
        button && button->ActiveInHierarchy())
      Press(*button, simulateMouse);
    // Returned even when the button is not on screen, so no lesson, card or draw is tried in this
    // call.
    return EMove::NoMoreMoves;
  }
  if (level.State() != ELevelState::Ready) {
    pathAnalyzed = false;
    // A lesson may also come up once play is over (the event's tokens at the final bonuses): the bot
    // answers it there too, in the states in which the table asks it for a move.
    return AnswersLessonsIn(level.State()) && TutorialStep(simulateMouse) ? EMove::PlayCard : EMove::None;
  }
  if (level.base.tableCards.Empty() || !TableAtRest()) {
    // What was chosen on a table that has moved since is weighed again.
    pathAnalyzed = false;
    return EMove::None;
  }
  // A lesson goes before the bot's own choice. When it has made its press, the stored choice is
  // dropped, because the table may differ at the next step.
  if (TutorialStep(simulateMouse)) {
    pathAnalyzed = false;
    return EMove::PlayCard;
  }
  // A choice that waits is played only on the table it was weighed on.
  const auto& open = level.base.tableCards.Cards();
  // The waste top, the number of table cards and the chosen card stand in for a full comparison of
  // the table. The card is looked up in the list before IsCovered is called, so a pointer to a
  // card that is gone is compared but never followed.
  if (pathAnalyzed && (table.WasteTopCard() != analyzedWaste || open.size() != analyzedTableCount ||
                       (chosen && (std::find(open.begin(), open.end(), chosen) == open.end() || chosen->IsCovered()))))
    pathAnalyzed = false;
  if (!pathAnalyzed) {
    auto paths = AnalyzePaths();
    const SequencePathHelperNEW* best = ChoosePath(paths);
    // The search records no chain without a card, which front() relies on. A null choice is a
    // valid result too: with pathAnalyzed set it means a draw is waiting.
    chosen = best ? best->cards.front() : nullptr;
    pathAnalyzed = true;
    analyzedWaste = table.WasteTopCard();
    analyzedTableCount = open.size();
    if (writeToLog)
      for (const std::string& line : lastLog) Log::Info(line);
  }
  // Step by step, the choice waits for its go.
  if (Autoplay::StepByStepMode && !level.autoplayNextStep) return EMove::None;
  if (chosen) {
    // Moved leaves chosen as it is, so the card can still be pressed below and ChosenCard goes on
    // naming it.
    Moved();
    Press(*chosen, simulateMouse);
    return EMove::PlayCard;
  }
  // A tap refused during the draw's cool-down would still turn the obstacles, so the bot waits it out.
  if (table.deck.Empty() || table.waste.Empty() || table.deckClickTimer < 0) return EMove::None;
  Moved();
  Press(*table.DeckTopCard(), simulateMouse);
  return EMove::Draw;
}

void LevelBot::Moved() {
  level.autoplayNextStep = false;
  pathAnalyzed = false;
}

void LevelBot::Press(Card& card, bool simulateMouse) {
  if (!simulateMouse) {
    level.CardClicked(card);
    return;
  }
  glm::vec3 at = card.object().transform().WorldPosition();
  Autoplay::MoveAndClick(at.x, at.y, at.z);
}

// A direct press on an object without a ButtonBase does nothing. A scripted one aims at the
// collider's offset, turned into world space, because a button's tap area need not be centred on
// its origin.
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
  // Whitelist entries whose collider is gone are passed over, and those that are neither a card
  // nor a button are ignored.
  for (auto& ref : InputController::GetWhitelist()) {
    Collider* collider = ref.Get();
    if (!collider) continue;
    if (auto* card = collider->object().Get<Card>())
      cards.push_back(card);
    else if (collider->object().Get<ButtonBase>())
      buttons.push_back(&collider->object());
  }
  // Cards on the whitelist take precedence over buttons. If none of them is open and matches the
  // waste top, the result is false and the caller goes on with its normal choice, which may be the
  // draw the lesson needs to continue.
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
  // With nothing on the whitelist to press, a tap at the origin stands in for a tap anywhere. It
  // goes through scripted input even when simulateMouse is off.
  if (buttons.empty()) {
    Autoplay::Click(0, 0, 0);
    return true;
  }
  // The pick draws from the table's own random generator, so a lesson with buttons advances that
  // generator. The check above keeps the upper bound from becoming -1.
  auto pick = static_cast<std::size_t>(level.base.Rand().Range(0, static_cast<int>(buttons.size()) - 1));
  Press(*buttons[pick], simulateMouse);
  return true;
}

std::vector<LevelBot::SequencePathHelperNEW> LevelBot::AnalyzePaths() {
  using Clock = std::chrono::steady_clock;
  auto began = Clock::now();
  lastLog.clear();
  std::vector<SequencePathHelperNEW> paths;
  // The depths must be fresh before the search starts, since IsUnder and the stack walks compare
  // them.
  depthLooped = !level.base.CalculateCardsCoveredDepth();
  Card* waste = level.table.WasteTopCard();
  if (!waste) return paths;
  // Only open cards, and cycling ones that a path's second step may meet covered, can join a path: the
  // search walks them alone, in table order, instead of the whole table at every step.
  bool cycling = level.base.Layout() && level.base.Layout()->HasCyclingCards();
  searchCandidates.clear();
  for (Card* card : level.base.tableCards.Cards())
    if (!card->ObstacleBlockedWithKey() && card->Rank() != CardBase::ERank::None &&
        (!card->IsCovered() || (cycling && IsCycling(*card))))
      searchCandidates.push_back(card);
  // pathsFound counts every recorded chain, including those dropped when only the heaviest is
  // kept, so the timing threshold and the rows do not depend on logging.
  pathsFound = 0;
  // Without a log or a challenge pass nothing but the choice reads the list: the search then keeps the
  // heaviest path alone, which the choice over the whole list would pick.
  keepHeaviestOnly = !logEnabled && !(level.IsChallengeLevel() && level.ChallengeActive());
  // The waste top is the root of the search, at step 0 with weight 0. It is not part of any
  // chain's cards.
  SearchOpenCardsSequence({waste, waste->Rank(), false}, paths, {}, 0, {}, {}, 0);
  double challengeSeconds = 0;
  std::size_t challengeSequences = 0;
  bool challengePassRan = level.IsChallengeLevel() && level.ChallengeActive();
  if (challengePassRan) {
    auto passBegan = Clock::now();
    // The pass is built at the first analysis that needs it and then reused by this bot.
    if (!challengePass) challengePass = std::make_unique<ChallengeSearch>(*this, level, *level.challenge);
    challengePass->Run(paths);
    challengeSeconds = std::chrono::duration<double>(Clock::now() - passBegan).count();
    challengeSequences = challengePass->challengeSequence.size();
    lastLog.push_back(fmt::format("AP SW: Analyzing {} challenges sequences took: {}", challengeSequences,
                                  SecondsText(challengeSeconds)));
  }
  LogPaths(paths);
  if (challengePass) {
    lastLog.insert(lastLog.end(), challengePass->finalChallengeMsg.begin(), challengePass->finalChallengeMsg.end());
    // Cleared after copying, since the pass outlives this analysis and its lines would otherwise
    // be logged again by the next one.
    challengePass->finalChallengeMsg.clear();
  }
  // Looked up after the challenge pass, whose penalties can change which path is heaviest. The log
  // numbers paths from 1, hence best + 1 below.
  int best = HeaviestPath(paths);
  if (best < 0) {
    lastLog.emplace_back("[AP] No match! Take card from deck");
  } else if (paths[static_cast<std::size_t>(best)].sequenceLenght < 0) {
    lastLog.emplace_back("[AP][CH] Theres match but try to build challenge sequence!");
  } else {
    const auto& p = paths[static_cast<std::size_t>(best)];
    lastLog.push_back(fmt::format("[AP] Choosen sequence : {} || Total sequence weight: {} || First card: {}", best + 1,
                                  p.sequenceLenght, ShortRankAndSuitName(*p.cards.front())));
  }
  if (pathsFound >= SearchTimes::kTimedPaths) {
    // began also covers the challenge pass, so its time is taken off: 0.50 seconds in all with
    // 0.20 in the pass counts as 0.30 for the paths.
    double pathSeconds = std::chrono::duration<double>(Clock::now() - began).count() - challengeSeconds;
    lastLog.push_back(fmt::format("AP SW: Analyzing {} sequences took: {}", pathsFound, SecondsText(pathSeconds)));
    if (times) {
      SearchTimes::Add(times->normal, static_cast<int>(pathsFound), Rounded(pathSeconds));
      SearchTimes::Add(times->challenges, static_cast<int>(challengeSequences), Rounded(challengeSeconds));
    }
  }
  return paths;
}

void LevelBot::LogPaths(const std::vector<SequencePathHelperNEW>& paths) {
  if (!logEnabled) return;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& p = paths[i];
    std::vector<std::string> weights;
    for (int w : p.stepWeights) weights.push_back(std::to_string(w));
    lastLog.push_back(fmt::format("[AP] SEQ: {} || TW: {} || C: {} || SW: {} || SD: {}", i + 1, p.sequenceLenght,
                                  CardNames(p), Join(weights, " | "), Join(p.outMsg, " | ")));
    if (!p.challengeMsg.empty()) lastLog.push_back(fmt::format("[AP][CH] SEQ: {} || Mod: {}", i + 1, p.challengeMsg));
  }
}

void LevelBot::Record(std::vector<SequencePathHelperNEW>& paths, const std::vector<Card*>& cards, int total,
                      const std::vector<int>& stepWeights, const std::vector<std::string>& tags) {
  // Counted before the decision to keep or drop. In heaviest-only mode the list never grows beyond
  // one entry, and a full tie leaves the earlier path in place, as HeaviestPath would.
  ++pathsFound;
  if (!keepHeaviestOnly || paths.empty())
    paths.push_back({cards, total, stepWeights, tags, 0, {}});
  else if (IsHeavier(total, stepWeights, paths.front()))
    paths.front() = {cards, total, stepWeights, tags, 0, {}};
}

// Equal totals are settled by the first differing step: 6 made of 4 and 2 beats 6 made of 2 and 4.
// When one list merely begins the other, or both are the same, the answer is false, so neither
// counts as heavier.
bool LevelBot::IsHeavier(int total, const std::vector<int>& stepWeights, const SequencePathHelperNEW& than) {
  if (total != than.sequenceLenght) return total > than.sequenceLenght;
  std::size_t steps = std::min(stepWeights.size(), than.stepWeights.size());
  for (std::size_t k = 0; k < steps; ++k)
    if (stepWeights[k] != than.stepWeights[k]) return stepWeights[k] > than.stepWeights[k];
  return false;
}

// The strict comparison keeps the earliest of equal paths, which makes the result depend on
// recording order.
int LevelBot::HeaviestPath(const std::vector<SequencePathHelperNEW>& paths) {
  int best = -1;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const auto& p = paths[i];
    if (best < 0 || IsHeavier(p.sequenceLenght, p.stepWeights, paths[static_cast<std::size_t>(best)]))
      best = static_cast<int>(i);
  }
  return best;
}

// The returned pointer refers into the caller's vector and is valid only while that vector is left
// unchanged.
const LevelBot::SequencePathHelperNEW* LevelBot::ChoosePath(const std::vector<SequencePathHelperNEW>& paths) {
  int best = HeaviestPath(paths);
  // Only the challenge penalties can bring a total below zero: then the bot draws to build the sequence.
  if (best < 0 || paths[static_cast<std::size_t>(best)].sequenceLenght < 0) return nullptr;
  return &paths[static_cast<std::size_t>(best)];
}

// A copy counts as uncovered, since it stands for the card as it will be after the first move. A
// spreading lock on either side rules out the match, and that test comes before the joker's, so a
// joker does not get around it.
bool LevelBot::Matches(const Seen& candidate, const Seen& previous) const {
  if (!candidate.copy && candidate.card->IsCovered()) return false;
  if (!previous.copy && previous.card->IsCovered()) return false;
  if (candidate.card->ObstacleType() == O::SpreadingLock || previous.card->ObstacleType() == O::SpreadingLock)
    return false;
  if (candidate.rank == CardBase::ERank::Joker || previous.rank == CardBase::ERank::Joker) return true;
  return Card::IsRankValidSequence(candidate.rank, previous.rank);
}

// Extends the chain by each candidate that matches and returns pathWeight when nothing could
// follow, else 0. The zero tells the caller that a longer chain has been recorded, so it does not
// record its own shorter one. Every step weighs at least 2, so a chain that could not be extended
// always returns more than the weight before its last card.
int LevelBot::SearchOpenCardsSequence(const Seen& previous, std::vector<SequencePathHelperNEW>& paths,
                                      const std::vector<Card*>& cardsInSequence, int pathWeight,
                                      const std::vector<int>& stepsTotalWeight,
                                      const std::vector<std::string>& outMsgList, int step) {
  int result = pathWeight;
  // Only the second card is seen with its next rank, after exactly one move. For later steps the
  // search does not work out a rank and cuts the chain instead.
  bool cycling = step == 1 && level.base.Layout() && level.base.Layout()->HasCyclingCards();
  bool spreading = level.base.Layout() && level.base.Layout()->HasSpreadingLock();
  for (Card* card : searchCandidates) {
    Seen candidate{card, card->Rank(), false};
    if (cycling && IsCycling(*card)) candidate = {card, card->NextRankForCyclingObstacle(), true};
    if (card->ObstacleBlockedWithKey() || card->Rank() == CardBase::ERank::None) continue;
    // A card may appear once in a chain. The check is by identity, so two cards of the same rank
    // can both take part.
    if (std::find(cardsInSequence.begin(), cardsInSequence.end(), card) != cardsInSequence.end()) continue;
    if (!Matches(candidate, previous)) continue;

    int depth = candidate.copy ? 0 : card->coveredDepth;
    std::vector<Card*> cards = cardsInSequence;
    cards.push_back(card);
    std::vector<std::string> tags = outMsgList;
    // The tags only explain the weights in the log: a batch without a log builds none.
    auto tag = [&tags, this](std::string text) {
      if (logEnabled) tags.push_back(std::move(text));
    };
    tag("M +2");
    int under;
    if (candidate.copy) {
      // A copy is weighed at depth 0 instead of its real depth, so its count is worked out afresh
      // and not stored in cardsUnder, where it would stand in for the card's ordinary value.
      cardsUsedInStackChecking.clear();
      under = CardsInStackUnderCard(*card, depth, 0);
    } else {
      under = KeptCardsUnder(*card);
    }
    if (under > 0) tag("SU +" + std::to_string(under));
    int m = 2 + under;
    if (spreading) {
      // The lock walk needs an empty visited set, and the clear after this block is needed as
      // well: cards left over from this walk would be skipped in the search for special cards.
      cardsUsedInSpecialCardSearch.clear();
      if (IsOnSpreadingLockPath(*card, true)) {
        m += 5;
        tag("(SL +5)");
      }
    }
    cardsUsedInSpecialCardSearch.clear();
    m += SearchForSpecialCardInStack(*card, depth, 0, tags, !candidate.copy);
    int t = pathWeight + m;

    bool endsHere = false;
    if (IsCycling(*card)) {
      // A cycling card met at the third step or later is not added. The chain up to the previous
      // card is recorded with the weight it had, and 0 goes back so that the caller does not
      // record it a second time.
      if (step >= 2) {
        std::vector<std::string> cut = outMsgList;
        if (logEnabled) cut.emplace_back("FCL B");
        Record(paths, cardsInSequence, pathWeight, stepsTotalWeight, cut);
        result = 0;
        continue;
      }
      // Played first, a cycling card with one card under it and nothing special weighs 2 + 1 + 40
      // = 43; as second card it weighs 33. Either way the chain ends with it.
      int bonus = step == 0 ? 40 : 30;
      m += bonus;
      t += bonus;
      tag("FCL +" + std::to_string(bonus));
      endsHere = true;
    } else if (card->ObstacleType() == O::FreezeLock) {
      m += 30;
      t += 30;
      tag("FFL +30");
      endsHere = true;
    } else if (card->ObstacleType() == O::MultiKey) {
      // Unlike the cycling and freeze cases, a multi-key card adds its bonus and lets the chain go
      // on.
      m += 20;
      t += 20;
      tag("FMK +20");
    }
    std::vector<int> weights = stepsTotalWeight;
    weights.push_back(m);
    bool recorded = false;
    if (endsHere) {
      if (t > pathWeight) {
        Record(paths, cards, t, weights, tags);
        recorded = true;
      }
      result = recorded ? 0 : t;
      continue;
    }
    // With a 7 on the waste and a plain 8 and 9 open, nothing lying under them, the call after the
    // 9 returns 4. That is more than the 2 before it, so 8 and 9 are recorded with total 4. The
    // level above then receives 0 and does not record the 8 alone.
    int deeper = SearchOpenCardsSequence(candidate, paths, cards, t, weights, tags, step + 1);
    if (deeper > pathWeight) {
      Record(paths, cards, deeper, weights, tags);
      recorded = true;
    }
    result = recorded ? 0 : deeper;
  }
  return result;
}

// The first count is kept and returned from then on, even after cards under this one have gone.
// The visited set is cleared only when a new count is needed.
int LevelBot::KeptCardsUnder(Card& card) {
  if (auto kept = cardsUnder.find(&card); kept != cardsUnder.end()) return kept->second;
  cardsUsedInStackChecking.clear();
  return cardsUnder[&card] = CardsInStackUnderCard(card, card.coveredDepth, 0);
}

// Follows the search's sums without its position bonuses for cycling and freeze cards: 2 for the
// match, 5 for a spreading lock, the cards under it, the special cards and 20 for a multi-key. A
// multi-key card with three cards under it, no lock and nothing special gives 2 + 3 + 20 = 25. The
// covered depths must already have been calculated.
int LevelBot::CalculateCardWeight(Card& card) {
  cardsUsedInSpecialCardSearch.clear();
  int weight = IsOnSpreadingLockPath(card, true) ? 7 : 2;
  weight += KeptCardsUnder(card);
  cardsUsedInSpecialCardSearch.clear();
  std::vector<std::string> tags;
  weight += SearchForSpecialCardInStack(card, card.coveredDepth, 0, tags, true);
  if (card.ObstacleType() == O::MultiKey) weight += 20;
  return weight;
}

// A card lies under another when it overlaps it, is covered, and lies deeper in the stack.
bool LevelBot::IsUnder(const Card& c, const Card& x, int xDepth) const {
  // The depth has to be strictly greater, so a walk from card to card only goes down.
  return &c != &x && c.IsCovered() && xDepth < c.coveredDepth && Card::ShapesOverlap(c, x);
}

// cardsInStack is a running total handed through the recursion, and the shared set makes each card
// count once. An open card over two cards that both lie on the same fourth card gives 3, not 4.
// The caller must clear the set first.
int LevelBot::CardsInStackUnderCard(const Card& card, int depth, int cardsInStack) {
  for (Card* c : level.base.tableCards.Cards()) {
    if (!IsUnder(*c, card, depth) || cardsUsedInStackChecking.contains(c)) continue;
    cardsUsedInStackChecking.insert(c);
    cardsInStack = CardsInStackUnderCard(*c, c->coveredDepth, cardsInStack + 1);
  }
  return cardsInStack;
}

// Spreads from the card through overlapping cards in every direction, above as well as below,
// until it meets a spreading lock. The card itself is tested too. The visited set keeps two
// overlapping cards from calling each other without end.
bool LevelBot::IsOnSpreadingLockPath(Card& card, bool initCall) {
  if (auto kept = onSpreadingLockPath.find(&card); kept != onSpreadingLockPath.end()) return kept->second;
  bool found = false;
  for (Card* c : level.base.tableCards.Cards()) {
    if (found) break;
    if ((c != &card && !Card::ShapesOverlap(*c, card)) || cardsUsedInSpecialCardSearch.contains(c)) continue;
    cardsUsedInSpecialCardSearch.insert(c);
    found = c->ObstacleType() == O::SpreadingLock || IsOnSpreadingLockPath(*c, false);
  }
  // Only the outer call's answer is kept. An inner false may just mean that the neighbours had
  // been visited already, so storing it could give a wrong answer for that card later.
  if (initCall) onSpreadingLockPath[&card] = found;
  return found;
}

int LevelBot::SearchForSpecialCardInStack(const Card& card, int depth, int pathWeight,
                                          std::vector<std::string>& outMsgList, bool initCall) {
  // The tags kept on a card are those of the path that first weighed it, so a later path repeats them.
  if (auto kept = special.find(&card); kept != special.end()) {
    const auto& tags = specialTags[&card];
    outMsgList.insert(outMsgList.end(), tags.begin(), tags.end());
    return kept->second;
  }
  // pathWeight runs on from one branch to the next, so special cards in separate branches can add
  // up, for instance to 40 for two of them.
  for (Card* c : level.base.tableCards.Cards()) {
    if (!IsUnder(*c, card, depth) || cardsUsedInSpecialCardSearch.contains(c)) continue;
    cardsUsedInSpecialCardSearch.insert(c);
    // A key or a deck power-up ends the search at this level at once. A card that has both counts
    // 20, not 40, because the key is tested first.
    if (c->HasKey()) {
      specialTags[c].emplace_back("(FKU: +20)");
      return pathWeight + 20;
    }
    if (c->PowerupType() == CardBase::EPowerup::Deck) {
      specialTags[c].emplace_back("(FSCU: +20)");
      return pathWeight + 20;
    }
    pathWeight = SearchForSpecialCardInStack(*c, c->coveredDepth, pathWeight, outMsgList, false);
  }
  // Inner calls store nothing, since their total already includes what other branches brought in
  // and the visited set may have hidden cards from them.
  if (initCall) {
    auto& tags = specialTags[&card];
    tags.insert(tags.end(), outMsgList.begin(), outMsgList.end());
    special[&card] = pathWeight;
  }
  return pathWeight;
}

}  // namespace ambrel
