// The boosters chosen before a level, played one after another once the intro has drawn its first card:
// each shows its banner, acts on the table and only then leaves the player's stock. The table refuses
// taps and draws meanwhile (state Boosters), and gets the state it had back at the end.
#pragma once

#include <string>

#include "engine/ref.h"
#include "engine/routine.h"
#include "state/names.h"

namespace ambrel {

class CardBoosters;
class FanBooster;
class Object;
class TableAccess;
class TrophyFigure;

class BoosterQueue {
 public:
  static constexpr float kAfterCharge = 0.5f, kBetweenBoosters = 1;
  static constexpr float kBannerWait = 0.3f, kBannerShown = 1.3f, kBannerGone = 0.5f;
  static constexpr float kShadeSweep = 19.2f, kShadeOpen = 0.4f, kShadeClose = 0.35f, kShadeCloseDelay = 0.15f;
  static constexpr float kTextIn = 0.3f, kTextDelay = 0.3f, kTextOut = 0.25f, kIconGrow = 0.4f;

  BoosterQueue(const TableAccess& access, TrophyFigure& trophy, FanBooster& fan, CardBoosters& cards)
      : access(access), trophy(trophy), fan(fan), cards(cards) {}

  // The banner: children "shade", "text" and "icon"; inactive while not shown.
  Ref<Object> banner;

  Routine CheckAndLaunchBoosters(bool introSequence);
  Routine ExecuteBoosterQueue(bool introSequence);
  Routine ApplyBooster(EBooster booster);
  Routine ShowBoosterInfo(EBooster booster);
  // The same banner for any text of the string table ("_title" added) and icon.
  Routine ShowInfo(std::string id, std::string iconAtlas, std::string iconSprite);

 private:
  Routine PlayBanner(std::string textKey, std::string iconAtlas, std::string iconSprite, bool fromHidden);
  const TableAccess& access;
  TrophyFigure& trophy;
  FanBooster& fan;
  CardBoosters& cards;
};

}  // namespace ambrel
