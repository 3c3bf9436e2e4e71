/*
 * Connects the table to the player's saved state, the game data, the sounds, the tutorial and the
 * analytics. Before play it chooses the layout from the options and the player's progress, and at
 * the start it writes the opening stocks into the level summary. During play it answers questions
 * from the table, takes spent boosters and shuffles out of the player's state, and adds won coins
 * to levelCoins. The sound player and the tutorial may be absent; calls that need them then do
 * nothing or give a neutral answer.
 */
#include "table/profile_level_host.h"

#include "app/sound_controller.h"
#include "app/tutorial.h"
#include "engine/log.h"
#include "engine/object.h"  // the tutorial keeps references to objects
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/names.h"
#include "state/player.h"
#include "state/state_services.h"
#include "table/level_summary.h"

namespace ambrel {

namespace {

constexpr int kIdleLevels = GameData::MaxLayoutsIdleMode;

}  // namespace

const LayoutData* ProfileLevelHost::ChooseLayout(const SolitaireInitOptions& options) {
  // The editor comes before everything else, so a level under test is opened by its path and the
  // player's progress plays no part.
  if (options.backToEditor) return GameData::FindLayoutByPath(options.editorLevelName);
  PlayerState& player = Player::State();
  if (options.section == ESection::Challenges) {
    auto* set = player.Challenges().GetChallengesSetState(options.locationName);
    // The number of finished challenges is also the index of the next: after 3 the layout at index
    // 3, the fourth, is played. A set with no saved state starts at 0.
    int index = set ? set->challengesCompleted : 0;
    return GameData::GetLayoutFromPlaylist(Playlist::FromName(options.locationName), index);
  }
  if (options.section != ESection::Main) {
    Log::Warning("The level names no section; nothing to play");
    return nullptr;
  }
  // The idle quest takes precedence over the normal line and repeats: once kIdleLevels levels are
  // done, the remainder is 0 and the first layout comes round again. The normal line passes its
  // count on unwrapped.
  if (player.Global().IsIdleQuestStarted())
    return GameData::GetLayoutFromPlaylist(EPlaylist::Idle, player.Global().IdleLevelsCompleted() % kIdleLevels);
  return GameData::GetLayoutFromPlaylist(EPlaylist::Normal, player.Global().LevelsCompleted());
}

TutorialBase::EStep ProfileLevelHost::TutorialStepFor(const LayoutData& layout) {
  return Game::GetTutorialStepIfNeeded(layout);
}

// The table names a sound by what happens; most clips carry the same name.
std::string ProfileLevelHost::ClipFor(std::string_view sound) {
  static constexpr std::pair<std::string_view, const char*> kClips[] = {
      {"powerup", "sfx_powerup_card"},
      {"ice_removed", "sfx_frozen_remove"},
      {"key_taken", "sfx_multi_key_unlock"},
      {"single_lock_opened", "sfx_single_key_unlock"},
      {"multi_lock_opened", "sfx_multi_lock_remove"},
  };
  for (auto [name, clip] : kClips)
    if (name == sound) return clip;
  // A name not in the list just gets the prefix, so "shake" becomes "sfx_shake". The list is
  // needed only for clips named differently.
  return "sfx_" + std::string(sound);
}

void ProfileLevelHost::PlaySound(std::string_view sound) {
  if (SoundController* player = SoundController::Instance()) player->PlaySound(ClipFor(sound));
}

void ProfileLevelHost::PlaySoundInTime(std::string_view sound, float volume, float interval) {
  if (SoundController* player = SoundController::Instance())
    player->PlaySingleSoundInTime(ClipFor(sound), volume, interval);
}

// The environment's random source must be set before the table asks for it, as it is dereferenced
// here without a test.
Random& ProfileLevelHost::random() { return *StateEnvironment::Instance().random; }
int ProfileLevelHost::BuyIn() { return GameData::CurrentBuyInAmount(); }
int ProfileLevelHost::LevelsCompleted() { return Player::State().Global().LevelsCompleted(); }

int ProfileLevelHost::CoinsToScatter(int difficulty, int tableCards) {
  return GameData::TotalCoinsToScatter(difficulty, tableCards);
}

bool ProfileLevelHost::IsTutorialCompleted(ETutorial tutorial) { return Player::State().IsTutorialCompleted(tutorial); }

bool ProfileLevelHost::RunTutorialStep(TutorialBase::EStep step) {
  Tutorial* tutorial = Tutorial::Instance();
  // The result tells whether a tutorial was there to take the step. Obstacles relies on false to
  // collect a key at once instead of waiting for a lesson.
  if (!tutorial) return false;
  tutorial->RunStep(step);
  return true;
}

TutorialBase::EStep ProfileLevelHost::CurrentTutorialStep() {
  Tutorial* tutorial = Tutorial::Instance();
  return tutorial ? tutorial->Step() : TutorialBase::EStep::None;
}

bool ProfileLevelHost::IsTutorialActive() {
  Tutorial* tutorial = Tutorial::Instance();
  return tutorial && tutorial->IsActive();
}

void ProfileLevelHost::CoinsUp(int amount, glm::vec3, bool onlyInfo) {
  // An amount sent only as information is left out, so levelCoins doesn't count it.
  if (!onlyInfo) levelCoins += amount;
}

void ProfileLevelHost::FlyCoins(int amount, glm::vec3) { levelCoins += amount; }

// The level's number as the level end reports it: "challenge_paris_4" for a challenge, else the number
// of the level on its line.
void ProfileLevelHost::LevelStarted(LevelSummaryData& summary) {
  PlayerState& player = Player::State();
  auto& global = player.Global();
  if (options.section == ESection::Challenges) {
    auto* set = player.Challenges().GetChallengesSetState(options.locationName);
    summary.levelId =
        set ? "challenge_" + options.locationName + "_" + std::to_string(set->challengesCompleted + 1) : "0";
  } else if (options.section == ESection::Main) {
    summary.levelId =
        std::to_string((global.IsIdleQuestStarted() ? global.IdleLevelsCompleted() : global.LevelsCompleted()) + 1);
    // The hourly coins are introduced only to a player who has played in this run.
    LocalState::Instance().CanRunHourlyCoinsTutorial = true;
  }
  // These stocks are read as the level starts, before play can spend any, so that the level end
  // has something to compare with.
  summary.startUndoCount = global.Undos();
  summary.startDeckRestoreCount = global.DeckRestores();
  summary.startJokerCount = global.Jokers();
  summary.coinsAtStart = global.Coins();
  summary.boosterFanStart = global.BoosterQuantity(EBooster::Fan);
  summary.boosterMagnetStart = global.BoosterQuantity(EBooster::Magnet);
  summary.boosterJokerStart = global.BoosterQuantity(EBooster::Joker);
  StateAnalytics::GameEvent("level_start", options.locationName);
}

std::string ProfileLevelHost::DeckRestoringTrophy() {
  // The order of the list decides when both trophies are active: the first match is returned. An
  // empty string means neither is.
  for (const char* id : {"earthday", "chinese_new_year"})
    if (Game::IsThisTrophyActive(id)) return id;
  return "";
}

int ProfileLevelHost::TrophyDeckRestoreCards(const std::string& trophyId) {
  return GameData::GetTrophyBonusValue(trophyId, 0);
}

std::string ProfileLevelHost::ActiveTrophy() {
  const EventTrophyState* trophy = Player::State().EventTrophy();
  // The saved trophy may be absent, so it is tested before its id is read; one that is saved but
  // not active also gives an empty string.
  return trophy && Game::IsTrophyActive() ? trophy->trophyId : std::string();
}

void ProfileLevelHost::SpendBooster(EBooster booster) {
  // The stock and the analytics event both carry -1, so the two records stay in step.
  Player::State().Global().AddBooster(booster, -1);
  StateAnalytics::ResourceEvent(Game::BoosterName(booster), -1, "solitaire", "");
}

int ProfileLevelHost::ShufflesHeld() { return Player::State().Global().Shuffles(); }

void ProfileLevelHost::SpendShuffle() {
  auto& global = Player::State().Global();
  global.SetShuffles(global.Shuffles() - 1);
}

}  // namespace ambrel
