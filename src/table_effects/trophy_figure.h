// The active seasonal trophy's figure beside the table: looked up once when the level starts, hidden
// at first, and shown, hidden and bumped by the effects that the trophy takes part in. A figure in the
// head-up groups ("$" in its name) slides in and out with them; any other is switched on and off.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"

namespace ambrel {

class Object;
class TableAccess;

class TrophyFigure {
 public:
  static constexpr float kHideDelay = 0.5f;
  static constexpr float kBumpScale = 1.25f, kBumpSeconds = 0.3f;
  static constexpr float kSendTurn = -150, kSendTurnSeconds = 2;

  explicit TrophyFigure(const TableAccess& access) : access(access) {}

  // The figure of the active trophy: the last head-up object whose name holds the trophy id, else the
  // last child of `candidates` whose name does; it shows the trophy's picture of its atlas.
  void FindAndAssign(const std::string& trophyId, Object* candidates);
  Object* Figure() const { return figure.Get(); }
  const std::string& TrophyId() const { return trophyId; }
  // The trophy's sprite atlas: "event_" + id + "_gfx_common"; empty without a trophy.
  const std::string& Atlas() const { return atlas; }

  void HideInstantly();
  void Show();
  // A "$" figure slides out and is switched off half a second later, whatever was asked meanwhile.
  void Hide();
  // Swells to 1.25 and springs back to its size.
  static void Bump(Object& object);
  // The figure sends a card of its own: it bumps, plays its particles and swings round by -150 degrees.
  // Nothing without a figure.
  void SendOff() const;

 private:
  const TableAccess& access;
  Ref<Object> figure;
  std::string trophyId, atlas;
};

}  // namespace ambrel
