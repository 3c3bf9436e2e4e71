/*
 * Lets the profile's host handle coins, final bonuses and the level's start first, then passes
 * them on to the panel or the level end if these still exist. The window question and the trophy's
 * loan are answered through the level end alone.
 */
#include "level_end/level_screen_host.h"

#include "app/window_base_old.h"
#include "engine/object.h"
#include "level_end/level_end.h"
#include "level_end/pause_menu.h"
#include "level_end/quick_buys.h"
#include "rewards/collectables_container.h"

namespace ambrel {

void LevelScreenHost::CoinsUp(int amount, glm::vec3 at, bool onlyInfo) {
  ProfileLevelHost::CoinsUp(amount, at, onlyInfo);
  if (CollectablesContainer* p = panel.Get()) p->GenerateFlyingCoinUp(at, amount, onlyInfo);
}

void LevelScreenHost::FlyCoins(int amount, glm::vec3 from) {
  ProfileLevelHost::FlyCoins(amount, from);
  if (CollectablesContainer* p = panel.Get()) p->GenerateFlyingCoins(from, amount);
}

void LevelScreenHost::StartFinalBonuses() {
  ProfileLevelHost::StartFinalBonuses();
  if (LevelEnd* e = end.Get()) e->StartFinalBonuses();
}

void LevelScreenHost::ShowDeckRestoringTrophy(const std::string& trophyId) {
  LevelEnd* e = end.Get();
  // The quick buys sit on the level end's own object, and the routine is started on them, not on
  // this host.
  QuickBuys* buys = e ? e->object().Get<QuickBuys>() : nullptr;
  if (buys) buys->StartRoutine(buys->LendDeckRestoreToTrophy(trophyId, e->events.trophyAtlasAssetName));
}

bool LevelScreenHost::IsWindowOpen() {
  LevelEnd* e = end.Get();
  if (!e) return false;
  PauseMenu* menu = e->pauseMenu.Get();
  WindowBaseOld* window = e->endGameWindow.Get();
  // Either window is enough, and one that is missing counts as closed.
  return (menu && menu->IsOpen()) || (window && window->IsWindowOpen());
}

}  // namespace ambrel

namespace ambrel {

void LevelScreenHost::LevelStarted(LevelSummaryData& summary) {
  ProfileLevelHost::LevelStarted(summary);
  if (LevelEnd* e = end.Get()) e->ReadLevelEvents();
}

}  // namespace ambrel
