/*
 * Adjusts the bot's candidate paths to the current challenge: a path that completes it gains
 * length, and one that would spend a card the challenge needs can lose some. Run works out the
 * possible ranks per step, tests the paths, and if none completes the challenge, fills
 * challengeSequence from the open cards and chooses penalties. That order matters, since the
 * fitting tests read possibleRanksAtStep and the pickers read challengeSequence. Penalties gather
 * in a path's challengeModifier and come off its length at the end.
 */
#include "devtools/challenge_search.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

#include "engine/log.h"
#include "state/game_data.h"
#include "table/challenge.h"
#include "table/solitaire_controller.h"

namespace ambrel {

namespace {

using ERank = CardBase::ERank;
constexpr int kRankAndSuit = ChallengeSearch::Rank | ChallengeSearch::Suit;
constexpr int kRankAndColor = ChallengeSearch::Rank | ChallengeSearch::Color;

// Heaviest key first, equal keys in their order: the standard stable sort asks for a buffer our
// library marks as deprecated.
template <typename T, typename Key>
void SortByDescending(std::vector<T>& items, Key key) {
  // Sorts pairs of negated key and old index, so the index settles ties: keys 3, 5, 3 become (-3,
  // 0), (-5, 1), (-3, 2) and come out as items 1, 0, 2. The keys are read before the items are
  // moved out.
  std::vector<std::pair<int, std::size_t>> order;
  for (std::size_t i = 0; i < items.size(); ++i) order.emplace_back(-key(items[i]), i);
  std::sort(order.begin(), order.end());
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const auto& [k, i] : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

bool Contains(const ChallengeSearch::Entries& entries, const Card* card) {
  return std::any_of(entries.begin(), entries.end(), [card](const auto& e) { return e.card == card; });
}

}  // namespace

int ChallengeSearch::StepCount() const { return challenge.StepCount(); }

int ChallengeSearch::CoveredCardsOnTable() const {
  const auto& cards = level.base.tableCards.Cards();
  return static_cast<int>(std::count_if(cards.begin(), cards.end(), [](Card* c) { return c->IsCovered(); }));
}

std::string ChallengeSearch::Names(const Entries& entries) const {
  std::string out;
  for (const auto& e : entries)
    out += (out.empty() ? "" : "|") + (e.card ? LevelBot::ShortRankAndSuitName(*e.card) : "?");
  return out;
}

void ChallengeSearch::Run(std::vector<Path>& paths) {
  int n = StepCount();
  int deck = level.table.deck.Count();
  CalculatePossibleRanksInChallenge();
  SortByDescending(paths, [](const Path& p) { return p.stepWeights.front(); });
  bool completes = false;
  // The call stands left of the ||, so every path is tested and can earn its bonus even after
  // another has completed the challenge.
  for (auto& path : paths) completes = SearchChallengeSequenceInSequence(path) || completes;
  if (completes) {
    Note("[AP][CH] Full challenge sequence found, can take it now!");
  } else {
    SearchChallengeSequenceInOpenCards();
    int longest = 0;
    for (const auto& s : challengeSequence) longest = std::max(longest, s.longestStreak);
    if (!challengeSequence.empty() && longest == n) {
      if (deck <= 2) {
        Note("[AP][CH] 2 deck cards, skip to modify by full challenge sequence");
      } else {
        Note("[AP][CH] Full challenge sequence found, can't take it now!");
        if (auto full = PickLightestFullChallengeSequence()) ModifyByEntries(*full, paths, kFullSequencePenalty);
      }
    } else if (!challengeSequence.empty()) {
      if (deck == 0) {
        Note("[AP][CH] 0 deck cards, skip to modify by Rank + Suit/Color");
      } else {
        auto hasType = [&](int type) {
          for (int s = 1; s <= n; ++s)
            if (challenge.StepType(s) == type) return true;
          return false;
        };
        if (hasType(kRankAndSuit)) {
          Note("[AP][CH] Modify challenge cards by Rank + Suit!");
          ModifySequencesByRankAnd(false, paths);
        }
        if (hasType(kRankAndColor)) {
          Note("[AP][CH] Modify challenge cards by Rank + Color!");
          ModifySequencesByRankAnd(true, paths);
        }
      }
      bool isShort = deck < kShortSupply || CoveredCardsOnTable() < kShortSupply;
      if (isShort) {
        Note("[AP][CH] 2 deck cards or 2 covered cards left");
      } else if (longest < std::abs(n - 2) || longest < 2) {
        // With n = 5 a longest streak of 1 or 2 comes here, while 3 or 4 takes the branch below.
        // With n = 3 only a streak of 1 does, because of the floor of 2.
        SearchChallengeCardsInOpenCards();
        auto part = PickLightestPartChallengeSequence(longest);
        if (part && NotProtectedRevealingCards(*part) > 0) {
          Note("[AP][CH] Found some of cards matching to challenge.");
          ModifySequencesByChallengeCards(*part, paths);
        }
      } else {
        auto part = PickLightestPartChallengeSequence(longest);
        if (part && NotProtectedRevealingCards(*part) > 0) {
          Note("[AP][CH] Part of challenge sequence found!");
          ModifyByEntries(*part, paths, kPartSequencePenalty);
        }
      }
    }
  }
  for (auto& path : paths)
    if (path.challengeModifier >= 1) path.sequenceLenght -= path.challengeModifier;
}

// Possible ranks

ChallengeSearch::Ranks ChallengeSearch::CalculatePossibleRanksInGap(const Ranks& ranks) {
  Ranks out;
  // Ranks form a ring from 1 to 13, so 13 leads to 1 and 12, and 1 to 2 and 13. Repeated, the set
  // widens: {5} gives {4, 6}, and that gives {3, 5, 7}.
  for (ERank r : ranks) {
    int v = static_cast<int>(r);
    out.insert(static_cast<ERank>(v == 13 ? 1 : v + 1));
    out.insert(static_cast<ERank>(v == 1 ? 13 : v - 1));
  }
  return out;
}

// Bounds a step without a rank by its distance from the ranked steps on either side. For the ranks
// 5, none, 7 the middle step gets {4, 6} from the left and {6, 8} from the right, so only 6
// remains. When no step names a rank, possibleRanksAtStep is left as it is; while it is unset,
// InRanks lets every card pass.
void ChallengeSearch::CalculatePossibleRanksInChallenge() {
  const auto& steps = challenge.Steps();
  if (std::none_of(steps.begin(), steps.end(), [](const ChallengeStep& s) { return s.rank != ERank::None; })) return;
  std::size_t n = steps.size();
  std::vector<Ranks> forward(n), backward(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (steps[i].rank != ERank::None)
      forward[i] = {steps[i].rank};
    else if (i > 0)
      forward[i] = CalculatePossibleRanksInGap(forward[i - 1]);
  }
  for (std::size_t i = n; i-- > 0;) {
    if (steps[i].rank != ERank::None)
      backward[i] = {steps[i].rank};
    else if (i + 1 < n)
      backward[i] = CalculatePossibleRanksInGap(backward[i + 1]);
  }
  std::vector<Ranks> sets(n);
  for (std::size_t i = 0; i < n; ++i) {
    // An empty set means there is no ranked step on that side, so the other side's set holds
    // alone. An intersection can also come out empty, as for 5, none, 9, and then no card passes
    // that step.
    if (forward[i].empty() || backward[i].empty()) {
      sets[i] = forward[i].empty() ? backward[i] : forward[i];
      continue;
    }
    std::set_intersection(forward[i].begin(), forward[i].end(), backward[i].begin(), backward[i].end(),
                          std::inserter(sets[i], sets[i].end()));
  }
  possibleRanksAtStep = std::move(sets);
}

bool ChallengeSearch::InRanks(const Card& card, int stepId) const {
  return !possibleRanksAtStep || (*possibleRanksAtStep)[static_cast<std::size_t>(stepId - 1)].contains(card.Rank());
}

bool ChallengeSearch::Fits(const Card& card, int stepId) const {
  return !card.IsCovered() && !card.HasLock() && challenge.ValidateCardForStep(card, stepId) && InRanks(card, stepId);
}

// A path against the rest of the challenge

bool ChallengeSearch::SearchChallengeSequenceInSequence(Path& path) {
  int n = StepCount();
  // Begins at the step the challenge has reached. With three steps and currentStep 1, a path whose
  // first card fits step 2 but whose second misses step 3 goes back to its first card, which must
  // now fit step 1, with three steps left to fill.
  int pointer = challenge.currentStep, remaining = n - challenge.currentStep;
  bool restarted = false;
  for (std::size_t i = 0; i < path.cards.size();) {
    const Card& card = *path.cards[i];
    if (challenge.ValidateCardForStep(card, pointer + 1) && !card.HasLock() && InRanks(card, pointer + 1)) {
      ++pointer;
      if (--remaining == 0) {
        path.sequenceLenght += kCompletesBonus;
        path.challengeMsg = fmt::format("TW +{}", kCompletesBonus);
        return true;
      }
      ++i;
      continue;
    }
    if (card.HasLock()) Note("[AP][CH] Has lock");
    pointer = 0;
    remaining = n;
    // The first miss starts the walk again from the path's first card; later ones go on after the miss.
    if (restarted) {
      // The card that missed is not tried again as step 1; the next one is.
      ++i;
    } else {
      restarted = true;
      i = 0;
    }
  }
  return false;
}

// Sequences in the open cards

void ChallengeSearch::SearchChallengeSequenceInOpenCards() {
  challengeSequence.clear();
  int n = StepCount();
  // A sequence may start at any step s; it then holds n - s + 1 entries and leaves out the steps
  // before. A fitting card gives at least one sequence, as gaps can fill the rest, so the list
  // stays empty only when no open card fits a step.
  for (int s = 1; s <= n; ++s)
    for (Card* c : level.base.tableCards.Cards()) {
      if (!Fits(*c, s)) continue;
      cardsUsedInChallenge = {{c, challenge.StepType(s)}};
      SearchChallengeSequance(c, s, 1, 1, n - s + 1, std::nullopt);
    }
  Note(fmt::format("[AP][CH] ChallengeSequences found: {}", challengeSequence.size()));
  if (!bot.logEnabled) return;
  for (std::size_t i = 0; i < challengeSequence.size(); ++i)
    Note(fmt::format("[AP][CH] : CH SEQ NR: {} => {} => Longest streak: {}", i + 1,
                     Names(challengeSequence[i].challengeSequence), challengeSequence[i].longestStreak));
}

// Adds an entry for the step after `step`, once with each card that can follow and once with a
// gap, and recurses to the last step. `ranks` is set when the entry before is a gap and holds the
// ranks that gap could stand for; `previous` is then null. The branches multiply at each step by
// the fitting cards plus one.
void ChallengeSearch::SearchChallengeSequance(Card* previous, int step, int streak, int longest, int length,
                                              const std::optional<Ranks>& ranks) {
  int next = step + 1;
  if (next > StepCount()) {
    // A longer sequence is recorded by the option call that fills the last step, so recording it
    // here too would list it twice.
    if (length == 1) challengeSequence.push_back({cardsUsedInChallenge, std::max(longest, streak)});
    return;
  }
  const Entries snapshot = cardsUsedInChallenge;
  int type = challenge.StepType(next);
  auto option = [&](ChallengeCardHelper entry, Card* prev, int nextStreak, int nextLongest,
                    const std::optional<Ranks>& nextRanks, int streakValue) {
    // The recursion works on the shared member, so each branch starts from the snapshot and puts
    // it back. The size equals `length` only when this entry filled the last step: started at step
    // 2 of 4, length is 3, reached with the entry for step 4.
    cardsUsedInChallenge = snapshot;
    cardsUsedInChallenge.push_back(entry);
    SearchChallengeSequance(prev, next, nextStreak, nextLongest, length, nextRanks);
    if (static_cast<int>(cardsUsedInChallenge.size()) == length)
      challengeSequence.push_back({cardsUsedInChallenge, streakValue});
    cardsUsedInChallenge = snapshot;
  };
  auto withinStep = [&](Ranks set) {
    if (!possibleRanksAtStep) return set;
    Ranks out;
    const Ranks& allowed = (*possibleRanksAtStep)[static_cast<std::size_t>(next - 1)];
    std::set_intersection(set.begin(), set.end(), allowed.begin(), allowed.end(), std::inserter(out, out.end()));
    return out;
  };
  auto candidate = [&](const Card& c) {
    return !c.IsCovered() && !c.HasLock() && !Contains(snapshot, &c) && challenge.ValidateCardForStep(c, next);
  };
  if (ranks) {
    // After a gap a card needs only a rank next to one the gap could have had, and its streak
    // begins again at 1.
    Ranks allowed = withinStep(CalculatePossibleRanksInGap(*ranks));
    for (Card* c : level.base.tableCards.Cards())
      if (candidate(*c) && allowed.contains(c->Rank()))
        option({c, type}, c, 1, std::max(longest, streak), std::nullopt, longest);
  } else if (!previous) {
    Log::Error("[AP][CH] Previous card is null!!!");
  } else {
    for (Card* c : level.base.tableCards.Cards())
      if (candidate(*c) && InRanks(*c, next) && c->IsValidMatchFor(previous))
        option({c, type}, c, streak + 1, std::max(longest, streak + 1), std::nullopt, std::max(longest, streak + 1));
  }
  // A gap breaks the streak but keeps the longest: two cards, a gap and a card give 2. A second
  // gap in a row widens the ranks further.
  Ranks before = ranks ? *ranks : Ranks{snapshot.back().card ? snapshot.back().card->Rank() : ERank::None};
  option({nullptr, None}, nullptr, 0, std::max(longest, streak), withinStep(CalculatePossibleRanksInGap(before)),
         std::max(longest, streak));
}

// Picking a sequence

std::optional<ChallengeSearch::Entries> ChallengeSearch::LightestSequence(
    const std::vector<const ChallengeSequenceHelper*>& sequences) {
  // Gaps weigh nothing, and the strict comparison keeps the first of equal sums. The pointers lead
  // into challengeSequence, so the pick is returned as a copy.
  int lightest = kNoWeight;
  const ChallengeSequenceHelper* picked = nullptr;
  for (const auto* s : sequences) {
    int weight = 0;
    for (const auto& e : s->challengeSequence)
      if (e.card) weight += bot.CalculateCardWeight(*e.card);
    if (weight < lightest) {
      lightest = weight;
      picked = s;
    }
  }
  if (!picked) return std::nullopt;
  Note(fmt::format("[AP][CH] Part of challenge picked has weight: {}", lightest));
  Note("[AP][CH] : " + Names(picked->challengeSequence));
  return picked->challengeSequence;
}

std::optional<ChallengeSearch::Entries> ChallengeSearch::PickLightestFullChallengeSequence() {
  std::vector<const ChallengeSequenceHelper*> full;
  for (const auto& s : challengeSequence)
    if (s.longestStreak == StepCount()) full.push_back(&s);
  return LightestSequence(full);
}

std::optional<ChallengeSearch::Entries> ChallengeSearch::PickLightestPartChallengeSequence(int longest) {
  auto cards = [](const ChallengeSequenceHelper& s) {
    return std::count_if(s.challengeSequence.begin(), s.challengeSequence.end(), [](const auto& e) { return e.card; });
  };
  std::vector<const ChallengeSequenceHelper*> part;
  // Only the sequences with the most real cards compete by weight: card counts 2, 3, 3 drop the
  // first when a 3 turns up. Otherwise one with more gaps could win merely because it has fewer
  // cards to weigh.
  long most = -1;
  for (const auto& s : challengeSequence) {
    if (s.longestStreak != longest) continue;
    if (cards(s) > most) {
      most = cards(s);
      part.clear();
    }
    if (cards(s) == most) part.push_back(&s);
  }
  return LightestSequence(part);
}

int ChallengeSearch::NotProtectedRevealingCards(const Entries& entries) {
  // Run holds back part of a sequence only when this is above 0, that is, while an open card
  // outside the sequence could still uncover another.
  std::vector<std::string> names;
  for (Card* c : level.base.tableCards.Cards())
    if (!c->IsCovered() && !c->ObstacleBlockedWithKey() && !Contains(entries, c) && CardsUnderThatCanBeRevealed(*c) > 0)
      names.push_back(LevelBot::ShortRankAndSuitName(*c));
  if (names.empty()) {
    Note("[AP][CH] There are zero cards not protected with cards under that can be revealed");
    return 0;
  }
  Note(fmt::format("[AP][CH] There are {} cards not protected with cards under that can be revealed", names.size()));
  std::string line = "[AP][CH] : Cards: ";
  for (std::size_t i = 0; i < names.size(); ++i) line += (i ? "|" : "") + names[i];
  Note(line);
  return static_cast<int>(names.size());
}

// Changes no path and returns nothing. The break lists a card once, however many steps it fits.
void ChallengeSearch::SearchChallengeCardsInOpenCards() {
  std::vector<std::string> names;
  for (Card* c : level.base.tableCards.Cards())
    for (int s = 1; s <= StepCount(); ++s)
      if (Fits(*c, s)) {
        names.push_back(LevelBot::ShortRankAndSuitName(*c));
        break;
      }
  if (names.empty()) return;
  Note(fmt::format("[AP][CH] Some cards in open cards match to challange: {}", names.size()));
  std::string line = "[AP][CH] : Matching cards: ";
  for (std::size_t i = 0; i < names.size(); ++i) line += (i ? "|" : "") + names[i];
  Note(line);
}

// Penalties

void ChallengeSearch::Penalise(const Card* card, std::vector<Path>& paths, int penalty, int firstStepCut) {
  // Only a path that opens with the card is touched; one that uses it later keeps its values. The
  // weight cut applies whatever AddChallengeModifier returns.
  for (auto& path : paths) {
    if (path.cards.front() != card) continue;
    if (path.AddChallengeModifier(penalty)) path.challengeMsg = fmt::format("TW -{}", penalty);
    path.stepWeights.front() -= firstStepCut;
  }
}

void ChallengeSearch::ModifyByEntries(const Entries& entries, std::vector<Path>& paths, int penalty) {
  for (const auto& e : entries)
    if (e.card) Penalise(e.card, paths, penalty);
}

void ChallengeSearch::ModifySequencesByChallengeCards(const Entries& entries, std::vector<Path>& paths) {
  bool colorsOnly = FigureOutChallengeType() == Color;
  for (const auto& e : entries) {
    // The last key on the table, and a card that lies over it, get no penalty even when the
    // challenge wants them.
    if (!e.card || IsLastKeyOnTable(*e.card) || CoverLastKey(*e.card)) continue;
    bool multiKey = e.card->ObstacleType() == CardBase::EObstacle::MultiKey;
    Penalise(e.card, paths, colorsOnly && multiKey ? kColorMultiKeyPenalty : kChallengeCardPenalty);
  }
}

void ChallengeSearch::ModifySequencesByRankAnd(bool byColor, std::vector<Path>& paths) {
  auto exactly = [byColor](const ChallengeStep& s, const Card& c) {
    return s.rank == c.Rank() && (byColor ? s.color == c.Color() : s.suit == c.Suit());
  };
  auto same = [byColor](const Card& a, const Card& b) {
    return a.Rank() == b.Rank() && (byColor ? a.Color() == b.Color() : a.Suit() == b.Suit());
  };
  const auto& steps = challenge.Steps();
  std::vector<Card*> needed;
  for (const auto& path : paths) {
    Card* c = path.cards.front();
    if (c->HasLock() || std::find(needed.begin(), needed.end(), c) != needed.end()) continue;
    if (std::any_of(steps.begin(), steps.end(), [&](const ChallengeStep& s) { return exactly(s, *c); }))
      needed.push_back(c);
  }
  std::vector<std::vector<Card*>> groups;
  for (Card* c : needed) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return same(*g.front(), *c); });
    if (group == groups.end())
      groups.push_back({c});
    else
      group->push_back(c);
  }
  int penalty = byColor ? kRankAndColorPenalty : kRankAndSuitPenalty;
  for (auto& group : groups) {
    const Card& first = *group.front();
    auto appear = std::count_if(steps.begin(), steps.end(), [&](const ChallengeStep& s) { return exactly(s, first); });
    const auto& table = level.base.tableCards.Cards();
    auto open = std::count_if(table.begin(), table.end(),
                              [&](Card* c) { return !c->IsCovered() && !c->HasLock() && same(*c, first); });
    // Surplus cards go free: with two steps asking for a red 7 and three red 7s open, one is
    // spared. `open` counts the table while the group holds only cards that begin a path, so
    // `spared` can exceed the group's size, and then none is penalised.
    std::size_t spared = 0;
    if (appear < open) {
      SortSameCards(group, kSameCardsThreshold);
      spared = static_cast<std::size_t>(open - appear);
    }
    for (std::size_t i = spared; i < group.size(); ++i) Penalise(group[i], paths, penalty, penalty);
  }
}

// Puts the card that uncovers most at the front, where the caller spares it, but only if the
// weights lie within the threshold. Otherwise the order of the paths stands, which Run sorted by
// the weight of their first step.
void ChallengeSearch::SortSameCards(std::vector<Card*>& cards, int threshold) {
  int lightest = kNoWeight, heaviest = 0;
  for (Card* c : cards) {
    int w = bot.CalculateCardWeight(*c);
    lightest = std::min(lightest, w);
    heaviest = std::max(heaviest, w);
  }
  if (heaviest - lightest > threshold) return;
  SortByDescending(cards, [this](Card* c) { return CardsUnderThatCanBeRevealed(*c); });
}

int ChallengeSearch::CardsUnderThatCanBeRevealed(const Card& card) const {
  const auto& table = level.base.tableCards.Cards();
  int count = 0;
  // Counts the cards one layer down that this card alone still holds. One lying under two open
  // cards counts for neither until one of them is gone.
  for (Card* c : table) {
    if (c == &card || c->coveredDepth != 1 || !Card::ShapesOverlap(*c, card)) continue;
    bool heldElsewhere = std::any_of(table.begin(), table.end(), [&](Card* other) {
      return other != &card && other != c && other->coveredDepth == 0 && Card::ShapesOverlap(*c, *other);
    });
    if (!heldElsewhere) ++count;
  }
  return count;
}

// The last key

Card* ChallengeSearch::LastKeyOnTable() const {
  Card* key = nullptr;
  for (Card* c : level.base.tableCards.Cards()) {
    if (!c->HasKey()) continue;
    // With a second key on the table neither is the last, so two keys give null just as none does.
    if (key) return nullptr;
    key = c;
  }
  return key;
}

bool ChallengeSearch::IsLastKeyOnTable(const Card& card) {
  if (LastKeyOnTable() != &card) return false;
  Note("[AP][CH] Card is last key : " + LevelBot::ShortRankAndSuitName(card));
  return true;
}

bool ChallengeSearch::CoverLastKey(const Card& card) {
  Card* key = LastKeyOnTable();
  if (!key) return false;
  std::set<const Card*> found;
  SearchForKeyInStack(card, found);
  if (!found.contains(key)) return false;
  Note("[AP][CH] Cover last key : " + LevelBot::ShortRankAndSuitName(card));
  return true;
}

// Walks down through overlapping cards of greater coveredDepth and collects them. A card with
// SpreadingLock is neither collected nor searched below, so a key reached only through it is not
// found. `found` keeps a card from being visited twice.
void ChallengeSearch::SearchForKeyInStack(const Card& card, std::set<const Card*>& found) const {
  for (Card* c : level.base.tableCards.Cards()) {
    if (c == &card || found.contains(c) || !c->IsCovered() || c->coveredDepth <= card.coveredDepth) continue;
    if (c->ObstacleType() == CardBase::EObstacle::SpreadingLock || !Card::ShapesOverlap(*c, card)) continue;
    found.insert(c);
    if (c->ObstacleType() == CardBase::EObstacle::SpreadingKey || c->ObstacleType() == CardBase::EObstacle::SingleKey)
      Log::Info("Found key card in stack");
    SearchForKeyInStack(*c, found);
  }
}

int ChallengeSearch::FigureOutChallengeType() const {
  // Joins the bits of the steps, so the result equals Color only if no step asks for a rank or
  // suit as well.
  int type = None;
  for (int s = 1; s <= StepCount(); ++s) type |= challenge.StepType(s);
  return type;
}

}  // namespace ambrel
