/*
 * Checks how a level report is turned into the event data sent as statistics. One test fills a
 * report, records it and compares the whole key list and a few values; the other calls the two
 * helpers for the challenge outcome and the level number directly. The event data is walked as a
 * sequence of pairs, so the order of the keys is part of what is checked.
 */
#include "level_end/level_stats.h"

#include <gtest/gtest.h>

namespace ambrel {
namespace {

std::vector<std::string> Keys(const EventData& d) {
  std::vector<std::string> k;
  for (auto& [key, value] : d) k.push_back(key);
  return k;
}
// Returns a reference into the event data, so the data must outlive the result. A key that is
// absent throws, which fails the test with the key's name in the message.
const EventValue& At(const EventData& d, const std::string& key) {
  for (auto& [k, v] : d)
    if (k == key) return v;
  throw std::out_of_range(key);
}

TEST(LevelStatsTest, TheRecordKeepsItsKeysInOrderAndSumsTheSpending) {
  LevelReport r;
  r.summary.levelId = "challenge_paris_7";
  r.summary.coinsSpentOnJoker = 100, r.summary.coinsSpentOnUndo = 35, r.summary.coinsSpentOnDeckRestore = 250;
  r.summary.modifiers = {"st_patricks", "pet_dog_event"};
  r.location = "paris";
  EventData d = LevelStats::Record(r);
  // Vectors compare by length and position, so a key added, dropped or moved in the record needs
  // the same change here.
  std::vector<std::string> expected{"level_id",
                                    "seconds_played",
                                    "main_quest",
                                    "location",
                                    "level_name",
                                    "difficulty",
                                    "obstacle",
                                    "cards_left_on_table",
                                    "cards_left_in_deck",
                                    "no_more_moves",
                                    "streaks_count",
                                    "longest_streak",
                                    "coins_at_start",
                                    "coins_purchased",
                                    "coins_spent",
                                    "start_joker_count",
                                    "start_deck_restore_count",
                                    "start_undo_count",
                                    "coins_spent_on_joker",
                                    "coins_spent_on_deck_restore",
                                    "coins_spent_on_undo",
                                    "jokers_used",
                                    "deck_restores_used",
                                    "undos_used",
                                    "booster_fan_start",
                                    "booster_magnet_start",
                                    "booster_joker_start",
                                    "booster_fan_used",
                                    "booster_magnet_used",
                                    "booster_joker_used",
                                    "collection_event",
                                    "ignored_finish_level",
                                    "event_tokens",
                                    "small_event",
                                    "small_event_tokens",
                                    "modifiers",
                                    "challenge"};
  EXPECT_EQ(Keys(d), expected);
  // The number is taken from the end of the id: "challenge_paris_7" is recorded as the int 7, not
  // as text.
  EXPECT_EQ(std::get<int>(At(d, "level_id")), 7);
  // The sum of the joker, undo and deck restore spending: 100 + 35 + 250 = 385.
  EXPECT_EQ(std::get<int>(At(d, "coins_spent")), 385);
  EXPECT_EQ(std::get<std::string>(At(d, "modifiers")), "st_patricks,pet_dog_event");
  // A value that was not set is still recorded under its key, as null for the obstacle and as an
  // empty string for the challenge.
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(At(d, "obstacle")));
  EXPECT_EQ(std::get<std::string>(At(d, "challenge")), "");
}

TEST(LevelStatsTest, AChallengeLevelNamesItsOutcomeAndAnIdWithoutNumberIsZero) {
  struct Case {
    bool tableEmpty, challengeDone;
    const char* outcome;
  };
  // The four cases cover each pairing of the two flags: both give "all", the challenge alone
  // "challenge", the table alone "level", and neither "all_lost".
  for (Case c :
       {Case{true, true, "all"}, {false, true, "challenge"}, {false, false, "all_lost"}, {true, false, "level"}}) {
    LevelReport r;
    r.challengeLevel = true;
    r.tableEmpty = c.tableEmpty, r.challengeCompleted = c.challengeDone;
    EXPECT_EQ(LevelStats::ChallengeOutcome(r), c.outcome);
  }
  EXPECT_EQ(LevelStats::LevelNumber("0"), 0);
  EXPECT_EQ(LevelStats::LevelNumber("level_12"), 12);
  // The last part holds no digits, so the result is 0, the same as for the id "0".
  EXPECT_EQ(LevelStats::LevelNumber("challenge_paris_x"), 0);
}

}  // namespace
}  // namespace ambrel
