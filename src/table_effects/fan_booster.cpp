/*
 * Runs the fan booster: it sorts the table's cards into lists of candidates, picks from them at
 * random, takes each pick off the table and sends it round a ring of points into the deck. All
 * picks are made in one go, without a wait between them, and a random delay for each card spreads
 * the departures. The lists are built once and only shrink, so cards uncovered by earlier picks
 * are reached through the fallback over the whole pile. The coroutine's waits are matched to the
 * lengths of the tweens and must change with them.
 */
#include "table_effects/fan_booster.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "state/game_data.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/table_access.h"
#include "table_effects/card_moves.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

namespace {

constexpr const char* kSolstice = "summer_solstice";

// The ring around the middle of the screen, clockwise from the right: an ellipse 4 across and 3 high.
constexpr std::array<glm::vec3, 8> kRing{{{4, 0, 0},
                                          {2.25f, -2.25f, 0},
                                          {0, -3, 0},
                                          {-2.25f, -2.25f, 0},
                                          {-4, 0, 0},
                                          {-2.25f, 2.25f, 0},
                                          {0, 3, 0},
                                          {2.25f, 2.25f, 0}}};
// Index in kRing of the point (0, 3), where the spiral ends.
constexpr std::size_t kTop = 6;

Tweens& Pool() { return Engine::Current().tweens(); }

void Fade(Object& o, float from, float to, float seconds) {
  if (auto* r = o.Get<Renderable>()) {
    // Set at once, so the object does not show its old alpha before the tween's first step.
    r->SetAlpha(from);
    Pool().Alpha(*r, to, seconds);
  }
}

}  // namespace

std::vector<glm::vec3> FanBooster::SpiralPath(glm::vec3 start) {
  // Each card joins the ring at the point after its own quarter, clockwise, and goes round to the top.
  std::size_t first = start.x >= 0 ? (start.y >= 0 ? 0 : 2) : (start.y < 0 ? 4 : 6);
  // The way from the first point to the top, plus one full lap. A start at (2, -1) joins at index
  // 2, so the count is 4 + 8 + 1 = 13, and the last ring point is (2 + 12) % 8 = 6, the top.
  std::size_t count = (kTop + kRing.size() - first) % kRing.size() + kRing.size() + 1;
  std::vector<glm::vec3> points{start, start};
  for (std::size_t i = 0; i < count; ++i) points.push_back(kRing[(first + i) % kRing.size()]);
  points.push_back(kRing[kTop]);
  return points;
}

FanBooster::Candidates FanBooster::BuildCandidates() const {
  Candidates lists;
  for (Card* c : access.TablePile().Cards()) {
    if (c->IsCovered()) continue;
    if (!c->HasObstacle() && !c->HasPowerup()) lists.open.emplace_back(*c);
    // A card may stand in more than one list, for instance with a key that is also an obstacle.
    if (c->HasKey() && !c->HasPowerup()) lists.keys.emplace_back(*c);
    if (c->HasObstacle()) lists.obstacles.emplace_back(*c);
  }
  return lists;
}

Card* FanBooster::ChooseCardForFanEffect(Candidates& lists) const {
  Card* chosen = nullptr;
  // The order of the lists is the priority: a later list is used only when those before it are
  // empty.
  for (auto* list : {&lists.open, &lists.keys, &lists.obstacles}) {
    if (list->empty()) continue;
    chosen = (*list)[static_cast<std::size_t>(access.Rand().Range(0, static_cast<int>(list->size()) - 1))].Get();
    break;
  }
  // The fallback takes covered cards too, and those uncovered since the lists were built.
  if (!chosen) {
    std::vector<Card*> rest;
    for (Card* c : access.TablePile().Cards())
      if (!c->HasPowerup()) rest.push_back(c);
    if (rest.empty()) return nullptr;
    chosen = rest[static_cast<std::size_t>(access.Rand().Range(0, static_cast<int>(rest.size()) - 1))];
  }
  // Removed from every list, so that a card standing in two of them cannot be picked twice.
  for (auto* list : {&lists.open, &lists.keys, &lists.obstacles})
    std::erase_if(*list, [chosen](const Ref<Card>& c) { return c.Get() == chosen; });
  return chosen;
}

// The lists were built at the start; a card that an earlier pick's locks and keys took away still counts.
// The fan plays in the level start before the first tokens are dealt, so no card it takes carries one and
// none is handed over here.
bool FanBooster::TakeOffTable(Card& card, const char* logPrefix) const {
  Log::Info(logPrefix + card_moves::Named(card));
  if (!access.TablePile().Contains(&card)) return false;
  access.RemoveObstacleAndCheckLocks(card);
  // Asked again because removing the obstacle can itself take the card off the table; it must not
  // be taken off or flown a second time.
  if (!access.TablePile().Contains(&card)) return false;
  card_moves::CollectScatteredCoinsIfNeeded(access, card);
  // A covered card comes from the fallback; it is turned up here, since it flies before the final
  // reveal.
  if (card.IsCovered()) card.ForceReveal(true);
  access.TakeOffTable(card);
  card_moves::RaiseAboveCards(card);
  return true;
}

void FanBooster::SpinPinwheel() const {
  Object* root = fxRoot.Get();
  Object* pinwheel = root ? root->Find("pinwheel") : nullptr;
  if (!pinwheel) return;
  Object* glow = pinwheel->Find("pinwheel_glow_x4");
  Ref<Object> wheel = *pinwheel;
  Ref<Object> shine = glow ? Ref<Object>(*glow) : Ref<Object>();
  // A bit over four turns in 4 s. The fade out starts when they end and takes 0.5 s, so the
  // pinwheel is gone after 4.5 s, just as long as the two waits of the effect.
  Pool().TurnBy(*pinwheel, {0, 0, kPinwheelTurn}, kPinwheelSpin).Ease(Ease::InOutSine).OnComplete([wheel, shine] {
    if (wheel)
      if (auto* r = wheel->Get<Renderable>())
        Pool().Alpha(*r, 0, kPinwheelFade).OnComplete([wheel] {
          if (wheel) wheel->SetActive(false);
        });
    if (shine) Fade(*shine, 1, 0, kPinwheelFade);
  });
  Fade(*pinwheel, 0, 1, kPinwheelFade);
  if (glow) Fade(*glow, 0, 1, kPinwheelFade);
  glm::vec3 at = pinwheel->transform().WorldPosition();
  // Centred in x and y only; its depth stays as it was placed.
  pinwheel->transform().SetWorldPosition({0, 0, at.z});
  pinwheel->SetActive(true);
}

Routine FanBooster::FanBoosterEffect() {
  Candidates lists = BuildCandidates();
  int picks = GameData::BoosterEffectCounter(EBooster::Fan);
  SpinPinwheel();
  for (int i = 0; i < picks; ++i) {
    Card* card = ChooseCardForFanEffect(lists);
    if (!card) {
      Log::Info("Pinwheel: found no suitable card");
      // A pick without a card is skipped, but the waits below still run in full.
      continue;
    }
    if (TakeOffTable(*card, "Pinwheel: removing card: ")) FlySpiralAndKickToDeck(*card);
  }
  // The latest card leaves after 1 s and flies 2.5 s, which makes these 3.5 s. The next second
  // covers its 0.7 s kick into the deck.
  co_await Seconds(kSpiralsWait);
  co_await Seconds(kAfterSpirals);
  if (trophy.TrophyId() == kSolstice) {
    int extra = GameData::GetTrophyBonusValue(kSolstice, 0);
    for (int i = 0; i < extra; ++i) {
      Card* card = ChooseCardForFanEffect(lists);
      if (!card) {
        Log::Info("Trophy: found no suitable card");
        continue;
      }
      // The figure is sent off only for a card that really left the table.
      if (!TakeOffTable(*card, "Trophy: removing card: ")) continue;
      trophy.SendOff();
      card_moves::KickIntoDeck(access, *card);
    }
    co_await Seconds(kAfterTrophy);
  }
  // Last of all, so no card turns up while the picked ones are still flying.
  access.RevealUncoveredCards();
}

// Turned along its way, the card goes round the ring once its own delay is over, and drops into the deck
// from the top of the ring.
void FanBooster::FlySpiralAndKickToDeck(Card& card) {
  Object& o = card.object();
  glm::vec3 start = o.transform().WorldPosition();
  std::vector<glm::vec3> points = SpiralPath(start);
  // A point just past the start gives the direction of departure; the card turns to it in 0.3 s,
  // before or while it waits for its delay.
  glm::vec3 ahead = Tweens::PathPoint(points, kStartShare);
  float angle = glm::degrees(std::atan2(ahead.y - start.y, ahead.x - start.x));
  Log::Info(fmt::format("{} current {}", angle, o.transform().LocalEulerAngles().z));
  Pool().Rotate(o, {0, 0, angle}, kTurnToPath);
  // The start stands twice in the points, and the route drops the first of the two.
  std::vector<glm::vec3> route(points.begin() + 1, points.end());
  Ref<Card> ref = card;
  // The callback keeps the table's address and not this object, so the table access must outlive
  // the flight.
  const TableAccess* table = &access;
  Pool()
      .Path(o, route, kSpiralSeconds)
      .Ease(Ease::InOutSine)
      .OrientToPath()
      .Delay(access.Rand().Range(kLeaveMin, kLeaveMax))
      .OnComplete([table, ref] {
        if (ref) card_moves::KickIntoDeck(*table, *ref);
      });
}

}  // namespace ambrel
