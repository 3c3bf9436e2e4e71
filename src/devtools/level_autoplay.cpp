/*
 * Puts one bot component on the loaded table and lets it act in an update only when scripted input
 * is active and its queue is empty.
 */
#include "devtools/level_autoplay.h"

#include "app/autoplay.h"
#include "devtools/level_analyzer_run.h"
#include "engine/object.h"
#include "table/solitaire_controller.h"

namespace ambrel {

bool LevelAutoplay::AttachToLoadedTable(bool writeLog) {
  const auto* probe = dynamic_cast<const SolitaireController*>(FindTableProbe());
  if (!probe) return false;
  Object& table = probe->object();
  auto* autoplay = table.Get<LevelAutoplay>();
  if (!autoplay) autoplay = &table.Add<LevelAutoplay>();
  // The flag is kept for a bot that is not built yet and also set on one already at work; passing
  // false never turns logging off.
  if (writeLog) {
    autoplay->writeLog = true;
    if (autoplay->bot) autoplay->bot->writeToLog = true;
  }
  return true;
}

void LevelAutoplay::Update(float) {
  if (!Autoplay::isActive || !Autoplay::IsQueueEmpty()) return;
  auto* level = object().Get<SolitaireController>();
  if (!level) return;
  // An analysis plays its runs by itself.
  if (Object* end = level->ScreenObject("level_end"))
    if (auto* run = end->Get<LevelAnalyzerRun>(); run && run->IsAnalyzing()) return;
  if (!bot) {
    bot = std::make_unique<LevelBot>(*level);
    bot->autoplayUseNoMoreMoves = !level->autoplayUsePowerups;
    bot->writeToLog = writeLog;
  }
  bot->AutoplayStep(true);
}

}  // namespace ambrel
