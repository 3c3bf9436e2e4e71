// The window that tells what the active seasonal trophy does and how long it lasts. For the trophies
// that grant a daily period of free level entry it is also where the player starts that period: once a
// local day it offers the start, and OK starts it.
#pragma once

#include <string>
#include <vector>

#include "engine/clickable.h"
#include "engine/event.h"
#include "engine/routine.h"

namespace ambrel {

class Dashboard;

class TrophyInfoWindow {
 public:
  explicit TrophyInfoWindow(Dashboard& dashboard) : dashboard(dashboard) {}

  static bool GrantsFreeEntry(const std::string& trophyId) { return trophyId == "valentines" || trophyId == "easter"; }

  // Opens only while the lock is Ready, and holds it until the window has gone.
  Routine OpenTrophyInfoWindow();
  void SetupTrophyInfoWindowForValentinesTrophy();
  void HideValentinesTrophyObjectsInTrophyInfoWindow();

 private:
  void StartFreeEntry();

  Dashboard& dashboard;
  Subscription periodEnd;
  // The OK button's own handlers while it starts the period instead.
  std::vector<Clickable::Bound> savedOkHandlers;
};

}  // namespace ambrel
