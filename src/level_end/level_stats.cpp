/*
 * Turns a finished level's report into analytics: a short game event, then one flat record built
 * by Record, which derives the level number and the challenge outcome through the two helpers. The
 * functions are static and keep no state, so a record depends only on the report passed in. An
 * aborted level sends its own event and no record.
 */
#include "level_end/level_stats.h"

#include <charconv>

namespace ambrel {

// Parses the text after the last underscore, or the whole id when it has none, and accepts it only
// if one number fills it to the end: "a_12" gives 12, while "a_12b", "a_" and a number too big for
// int give 0.
int LevelStats::LevelNumber(const std::string& levelId) {
  std::size_t cut = levelId.rfind('_');
  std::string_view last =
      cut == std::string::npos ? std::string_view(levelId) : std::string_view(levelId).substr(cut + 1);
  int n = 0;
  auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), n);
  return error == std::errc() && end == last.data() + last.size() ? n : 0;
}

// The table and the challenge are judged apart: a challenge met with cards still on the table
// gives "challenge", a cleared table without it gives "level".
std::string LevelStats::ChallengeOutcome(const LevelReport& r) {
  if (!r.challengeLevel) return "";
  if (r.tableEmpty) return r.challengeCompleted ? "all" : "level";
  return r.challengeCompleted ? "challenge" : "all_lost";
}

EventData LevelStats::Record(const LevelReport& r) {
  const LevelSummaryData& s = r.summary;
  // A missing obstacle is sent as an explicit null, so the key stays in the record.
  EventValue obstacle = r.obstacle ? EventValue(*r.obstacle) : EventValue(nullptr);
  return {
      {"level_id", LevelNumber(s.levelId)},
      {"seconds_played", r.secondsPlayed},
      {"main_quest", r.mainQuest},
      {"location", r.location},
      {"level_name", r.levelName},
      {"difficulty", r.difficulty},
      {"obstacle", obstacle},
      {"cards_left_on_table", s.cardsOnTable},
      {"cards_left_in_deck", s.cardsInDeck},
      {"no_more_moves", r.noMoreMoves},
      {"streaks_count", s.superStreaksCount},
      {"longest_streak", r.longestStreak},
      {"coins_at_start", s.coinsAtStart},
      {"coins_purchased", s.coinsPurchased},
      {"coins_spent", s.coinsSpentOnDeckRestore + s.coinsSpentOnJoker + s.coinsSpentOnUndo},
      {"start_joker_count", s.startJokerCount},
      {"start_deck_restore_count", s.startDeckRestoreCount},
      {"start_undo_count", s.startUndoCount},
      {"coins_spent_on_joker", s.coinsSpentOnJoker},
      {"coins_spent_on_deck_restore", s.coinsSpentOnDeckRestore},
      {"coins_spent_on_undo", s.coinsSpentOnUndo},
      {"jokers_used", s.jokersUsed},
      {"deck_restores_used", s.deckRestoresUsed},
      {"undos_used", s.undosUsed},
      {"booster_fan_start", s.boosterFanStart},
      {"booster_magnet_start", s.boosterMagnetStart},
      {"booster_joker_start", s.boosterJokerStart},
      {"booster_fan_used", s.boosterFanUsed},
      {"booster_magnet_used", s.boosterMagnetUsed},
      {"booster_joker_used", s.boosterJokerUsed},
      {"collection_event", s.collectionEventName},
      {"ignored_finish_level", s.ignoredFinishLevel},
      {"event_tokens", s.eventTokens},
      {"small_event", s.smallEventName},
      {"small_event_tokens", s.smallEventTokens},
      {"modifiers", s.ModifiersText()},
      {"challenge", ChallengeOutcome(r)},
  };
}

void LevelStats::SendLevelEnd(const LevelReport& report) {
  Analytics::GameEvent("level_end", report.location);
  Analytics::TovaneEvent("level_stats", Record(report));
}

void LevelStats::SendLevelAbort(const std::string& location) { Analytics::GameEvent("level_abort", location); }

}  // namespace ambrel
