#include "table/profile_level_host.h"

#include "engine/log.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/state_services.h"

namespace ambrel {

namespace {

constexpr int kIdleLevels = GameData::MaxLayoutsIdleMode;

}  // namespace

const LayoutData* ProfileLevelHost::ChooseLayout(const SolitaireInitOptions& options) {
  if (options.backToEditor) return GameData::FindLayoutByPath(options.editorLevelName);
  PlayerState& player = Player::State();
  if (options.section == ESection::Challenges) {
    auto* set = player.Challenges().GetChallengesSetState(options.locationName);
    int index = set ? set->challengesCompleted : 0;
    return GameData::GetLayoutFromPlaylist(Playlist::FromName(options.locationName), index);
  }
  if (options.section != ESection::Main) {
    Log::Warning("The level names no section; nothing to play");
    return nullptr;
  }
  if (player.Global().IsIdleQuestStarted())
    return GameData::GetLayoutFromPlaylist(EPlaylist::Idle, player.Global().IdleLevelsCompleted() % kIdleLevels);
  return GameData::GetLayoutFromPlaylist(EPlaylist::Normal, player.Global().LevelsCompleted());
}

Random& ProfileLevelHost::random() { return *StateEnvironment::Instance().random; }
int ProfileLevelHost::BuyIn() { return GameData::CurrentBuyInAmount(); }
int ProfileLevelHost::LevelsCompleted() { return Player::State().Global().LevelsCompleted(); }

int ProfileLevelHost::CoinsToScatter(int difficulty, int tableCards) {
  return GameData::TotalCoinsToScatter(difficulty, tableCards);
}

bool ProfileLevelHost::IsTutorialCompleted(std::string_view tutorial) {
  for (int t = 0; t <= static_cast<int>(ETutorial::Pet_2); ++t) {
    auto kind = static_cast<ETutorial>(t);
    if (ETutorialNameExtensions::ToName(kind) == tutorial) return Player::State().IsTutorialCompleted(kind);
  }
  return true;
}

// The tutorial overlay belongs to the screen above; until it is there, no step shows.
bool ProfileLevelHost::RunTutorialStep(std::string_view) { return false; }

void ProfileLevelHost::CoinsUp(int amount, glm::vec3, bool onlyInfo) {
  if (!onlyInfo) levelCoins += amount;
}

void ProfileLevelHost::FlyCoins(int amount, glm::vec3) { levelCoins += amount; }

int ProfileLevelHost::ShufflesHeld() { return Player::State().Global().Shuffles(); }

void ProfileLevelHost::SpendShuffle() {
  auto& global = Player::State().Global();
  global.SetShuffles(global.Shuffles() - 1);
}

}  // namespace ambrel
