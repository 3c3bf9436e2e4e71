/*
 * Builds a table card as one object with named child layers, and runs its sides and cover count,
 * obstacle, power-up, coins and token, matching rules, overlap test and flights. The rules read
 * plain state such as rank, covered and obstacleType, while tweens change the picture later, so a
 * flip works out its side when it gets there and not when it starts. Flights to the deck and the
 * holder also move the resting place, which the overlap test reads. The host is optional and hears
 * of clicks, sounds and revealed spawners.
 */
#include "table/card.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <memory>
#include <numbers>

#include "app/tween_ex.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "table/obstacle_effects.h"

namespace ambrel {

AMBREL_COMPONENT(Card);

namespace {

constexpr float kShake = 4, kBigShake = 6, kShakeLeg = 0.08f;
constexpr float kHolderFlight = 0.4f, kHolderHop = 0.16f;
constexpr float kKickTime = 0.7f, kKickGravity = -55;
constexpr const char* kFrontAtlas = "cards_front";
constexpr const char* kBackAtlas = "cards_back";
constexpr const char* kObstacleAtlas = "obstacles";
constexpr const char* kPowerupAtlas = "powerups";
// The badge of scattered coins, at a card's upper right.
constexpr glm::vec3 kCoinsBadge{0.5f, 0.9f, 0};
constexpr float kCoinsBadgeScale = 0.5f;
// The bonus card's reward rides on it into the deck: large, as the card flies small.
constexpr glm::vec3 kStreakCoinsBadge{0, 0.4f, 0};
constexpr float kStreakCoinSize = 0.8f, kStreakValueSize = 0.7f, kStreakValueOutline = 0.2f;
constexpr Color kStreakValueColour{1, 0.878f, 0.478f, 1}, kInk{0.231f, 0.165f, 0.29f, 1};
// Over the face, its obstacle and its power-up.
constexpr int kSelectionOrder = 8;
constexpr Color kSpawningPointTint{0.55f, 1, 0.5f, 1};
constexpr glm::vec3 kPowerupCounter{0, 0.62f, 0};
constexpr float kPowerupCounterSize = 0.6f, kPowerupCounterOutline = 0.2f;
constexpr Color kPowerupCounterInk{0.231f, 0.165f, 0.29f, 1};

const char* ObstacleSprite(CardBase::EObstacle type) {
  using O = CardBase::EObstacle;
  switch (type) {
    case O::FreezeLock: return "obstacle_freeze";
    case O::SpreadingLock: return "obstacle_burning";
    case O::Rotten: return "obstacle_rotten";
    case O::CyclingLock: return "obstacle_cycling";
    case O::CyclingReverse: return "obstacle_cycling_reverse";
    case O::Spawner: return "obstacle_spawner";
    case O::Terminator: return "obstacle_terminator";
    case O::SpreadingKey: return "obstacle_burning_key";
    case O::SingleLocks: return "obstacle_single_lock";
    case O::MultiLocks: return "obstacle_multi_lock";
    case O::SingleKey: return "obstacle_single_key";
    case O::MultiKey: return "obstacle_multi_key";
    default: return "";
  }
}

// The face sprite of a ranked card: card_A_hearts, card_10_spades.
std::string FaceSprite(CardBase::ERank rank, CardBase::ESuit suit) {
  // Both tables are indexed by enum value, ace 1 to king 13, so they must keep the enums' order.
  // ShowFace tests suit and rank before it calls here, which keeps the index in range.
  static constexpr const char* kRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static constexpr const char* kSuits[] = {"", "clubs", "diamonds", "hearts", "spades"};
  return fmt::format("card_{}_{}", kRanks[static_cast<int>(rank)], kSuits[static_cast<int>(suit)]);
}

float Normalized360(float degrees) {
  // fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: 725 gives
  // 5 and -30 gives 330.
  float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360 : a;
}

Tweens& TweenPool() { return Engine::Current().tweens(); }

// One layer of a card that faces can be drawn on; the object made on the fly when a template lacks it.
Object& CardPart(Object& card, const char* name, bool active) {
  // A part made here has no SpriteRenderer, so code that draws on a part tests for one first.
  Object* part = card.Find(name);
  if (!part) {
    part = &CreateObject(name, &card);
    part->SetActive(active);
  }
  return *part;
}

}  // namespace

void Card::Fields(FieldVisitor& f) {}

void Card::Awake() {
  CardPart(object(), "front", true);
  CardPart(object(), "back", false);
  PlaceShadow();
}

Object* Card::Part(const char* name) const { return object().Find(name); }

void Card::SetSuitAndRank(ESuit s, ERank r) {
  suit = s;
  rank = r;
  ShowFace();
}

void Card::ShowFace() {
  // A wildcard shows the joker picture whatever its rank. Without a suit, or with a rank outside
  // ace to king, the sprite stays as it was.
  auto* face = Part("front") ? Part("front")->Get<SpriteRenderer>() : nullptr;
  if (!face) return;
  if (suit == ESuit::Wildcard) {
    face->SetSprite("ui_level", "card_joker");
  } else if (suit != ESuit::None && rank >= ERank::Ace && rank <= ERank::King) {
    face->SetSprite(kFrontAtlas, FaceSprite(rank, suit));
  }
}

void Card::SetBackSprite(const std::string& themeId) {
  backSpriteName = themeId;
  if (auto* back = Part("back") ? Part("back")->Get<SpriteRenderer>() : nullptr) back->SetSprite(kBackAtlas, themeId);
}

// A card: a sorting group over its face, back and shadow, and a collider the size of the card.
Card& Card::Make(Object& parent, const std::string& name, CardHost& host) {
  Object& o = CreateObject(name, &parent);
  o.SetActive(false);
  o.SetTag("card");
  auto& group = o.Add<SortingGroup>();
  group.layer = Layer::Cards;
  auto& collider = o.Add<BoxCollider>();
  collider.size = {Card::kWidth, Card::kHeight};
  Object& shadow = CreateObject("shadow", &o);
  auto& shadowSprite = shadow.Add<SpriteRenderer>();
  shadowSprite.SetSprite("cards_front", "card_shadow");
  shadowSprite.order = -1;
  Object& hint = CreateObject("hint", &o);
  auto& glow = hint.Add<SpriteRenderer>();
  glow.SetSprite("cards_front", "card_hint");
  glow.order = -1;
  hint.SetActive(false);
  CreateObject("front", &o).Add<SpriteRenderer>();
  Object& coins = CreateObject("coins", &o);
  coins.transform().SetLocalPosition(kCoinsBadge);
  coins.transform().SetLocalScale(glm::vec3(kCoinsBadgeScale));
  auto& coin = coins.Add<SpriteRenderer>();
  coin.SetSprite("ui_common", "coin");
  coin.order = 3;
  coins.SetActive(false);
  Object& back = CreateObject("back", &o);
  back.Add<SpriteRenderer>();
  back.SetActive(false);
  Object& badge = CreateObject("streak_coins", &o);
  badge.transform().SetLocalPosition(kStreakCoinsBadge);
  auto& badgeCoin = badge.Add<SpriteRenderer>();
  badgeCoin.SetSprite("ui_common", "coin");
  badgeCoin.size = {kStreakCoinSize, kStreakCoinSize};
  badgeCoin.order = 4;
  Object& value = CreateObject("value", &badge);
  value.transform().SetLocalPosition({0, -kStreakCoinSize, 0});
  auto& text = value.Add<TextRenderer>();
  text.size = kStreakValueSize;
  text.color = kStreakValueColour;
  text.outline = kStreakValueOutline;
  text.outlineColor = kInk;
  text.order = 5;
  badge.SetActive(false);
  Card& card = o.Add<Card>();
  card.SetHost(&host);
  return card;
}

void Card::Select() {
  selected = true;
  Object* frame = Part("selection");
  if (!frame) {
    frame = &CreateObject("selection", &object());
    auto& sprite = frame->Add<SpriteRenderer>();
    sprite.SetSprite(kFrontAtlas, "card_selection");
    sprite.order = kSelectionOrder;
  }
  frame->SetActive(true);
}

void Card::Deselect() {
  selected = false;
  if (Object* frame = Part("selection")) frame->SetActive(false);
}

void Card::SetAsSpawningPoint() {
  isSpawningPoint = true;
  for (const char* side : {"front", "back"})
    if (auto* r = Part(side) ? Part(side)->Get<SpriteRenderer>() : nullptr) r->color = kSpawningPointTint;
}

void Card::RemoveSpawningPoint() {
  isSpawningPoint = false;
  for (const char* side : {"front", "back"})
    if (auto* r = Part(side) ? Part(side)->Get<SpriteRenderer>() : nullptr)
      r->color = ambrel::Color{1, 1, 1, r->color.a};
}

void Card::MakeItLookLikeMagnet() {
  isMagnetCard = true;
  for (const char* side : {"front", "back"})
    if (auto* r = Part(side) ? Part(side)->Get<SpriteRenderer>() : nullptr) r->SetSprite("ui_level", "card_magnet");
}

void Card::MakeItLookLikeSnowman(const std::string& atlas, const std::string& sprite) {
  isSnowmanCard = true;
  for (const char* side : {"front", "back"})
    if (auto* r = Part(side) ? Part(side)->Get<SpriteRenderer>() : nullptr) r->SetSprite(atlas, sprite);
}

std::string Card::DebugInfo(bool longFormat) const {
  static constexpr const char* kStates[] = {"Table", "Deck", "Holder", "Shuffle", "Away"};
  auto p = object().transform().WorldPosition();
  std::string text =
      fmt::format("{} {} at ({:.2f}, {:.2f}, {:.2f}) ({})", RankName(), SuitName(), p.x, p.y, p.z, kStates[int(state)]);
  if (longFormat) text += fmt::format(" covered:{} obstacle:{}", covered, ObstacleNameFor(obstacleType));
  return text;
}

// Records where the card belongs without moving it. ShapesOverlap reads these values, so a card in
// flight already counts at its destination.
void Card::SetRest(glm::vec3 position, float angle) {
  restPosition = position;
  bool turned = angle != restAngle;
  restAngle = angle;
  if (turned) PlaceShadow();
}

// The shadow turns with the card; placed for its resting angle, it falls the same way on every card.
void Card::PlaceShadow() {
  Object* shadow = Part("shadow");
  if (!shadow) return;
  // Turning the offset by minus the resting angle cancels the card's own turn. At 90 degrees an
  // offset (x, y) is stored as (y, -x), and the card's turn brings it back to (x, y).
  float a = glm::radians(-restAngle), c = std::cos(a), s = std::sin(a);
  shadow->transform().SetLocalPosition(
      {kShadowOffset.x * c - kShadowOffset.y * s, kShadowOffset.x * s + kShadowOffset.y * c, 0});
}

bool Card::IsShadowShown() const {
  Object* shadow = Part("shadow");
  return shadow && shadow->ActiveSelf();
}

void Card::ShowShadow(bool shown, float delay) {
  Object* shadow = Part("shadow");
  if (!shadow) return;
  // A hide still waiting would take the shadow of a card that is back on top.
  TweenPool().KillAll(*shadow, false);
  if (delay <= 0) {
    shadow->SetActive(shown);
    return;
  }
  Ref<Object> ref = *shadow;
  TweenPool().Call(*shadow, delay, [ref, shown] {
    if (ref) ref->SetActive(shown);
  });
}

// Each step of order lowers z by 0.01, so order 20 gives -0.2. The rest moves along with the card;
// the resting angle is left as it is.
void Card::SetPosition(float x, float y, int order) {
  glm::vec3 p(x, y, static_cast<float>(order) * -0.01f);
  object().transform().SetWorldPosition(p);
  restPosition = p;
  SetZOrder(order);
}

// Keeps draw order, depth and resting depth in step. With an old restPosition.z,
// KickSpawnedCardFrom would land the card at its former depth.
void Card::SetZOrder(int order) {
  zOrder = order;
  SetSortingOrder(order);
  auto p = object().transform().WorldPosition();
  p.z = static_cast<float>(order) * -0.01f;
  object().transform().SetWorldPosition(p);
  restPosition.z = p.z;
}

void Card::SetSortingOrder(int order) {
  sortingOrder = order;
  if (auto* group = object().Get<SortingGroup>()) group->order = order;
}

// --- Rules ---

bool Card::IsValidMatchFor(const Card* other) const {
  // Both cards must be uncovered. SpreadingLock is tested before the joker, so not even a joker
  // matches such a card. Other obstacles are not looked at here; IsPlayable answers for them.
  if (!other || covered != 0 || other->covered != 0) return false;
  if (obstacleType == EObstacle::SpreadingLock || other->obstacleType == EObstacle::SpreadingLock) return false;
  if (rank == ERank::Joker || other->rank == ERank::Joker) return true;
  return IsRankValidSequence(rank, other->rank);
}

bool Card::IsRankValidSequence(ERank a, ERank b) {
  // Neighbours match in either direction, and ace and king close the ring: 12 and 13 match, 1 and
  // 13 match, 5 and 5 do not. A rank outside 1 to 13 matches nothing.
  int x = static_cast<int>(a), y = static_cast<int>(b);
  if (x < 1 || x > 13 || y < 1 || y > 13) return false;
  int lo = std::min(x, y), hi = std::max(x, y);
  return hi == lo + 1 || (lo == 1 && hi == 13);
}

Card::ERank Card::NextRankForCyclingObstacle() const {
  // CyclingLock climbs and wraps from king to ace; any other type falls and wraps from ace to
  // king. PreviousRankForCyclingObstacle is the exact inverse, so the two must change together.
  int r = static_cast<int>(rank);
  if (obstacleType == EObstacle::CyclingLock) return static_cast<ERank>(r >= 13 ? 1 : r + 1);
  return static_cast<ERank>(r <= 1 ? 13 : r - 1);
}

Card::ERank Card::PreviousRankForCyclingObstacle() const {
  int r = static_cast<int>(rank);
  if (obstacleType == EObstacle::CyclingLock) return static_cast<ERank>(r <= 1 ? 13 : r - 1);
  return static_cast<ERank>(r >= 13 ? 1 : r + 1);
}

bool Card::IsPlayable() const {
  // MultiKey can be played while SingleKey and SpreadingKey cannot. A type not listed here counts
  // as unplayable.
  switch (obstacleType) {
    case EObstacle::None:
    case EObstacle::FreezeLock:
    case EObstacle::CyclingLock:
    case EObstacle::CyclingReverse:
    case EObstacle::MultiKey: return true;
    default: return false;
  }
}

bool Card::HasPlayableObstacle() const { return HasObstacle() && IsPlayable(); }

bool Card::HasKey() const {
  return obstacleType == EObstacle::SpreadingKey || obstacleType == EObstacle::SingleKey ||
         obstacleType == EObstacle::MultiKey;
}

// Takes in every obstacle that is not a key, Rotten and Spawner included, and so is wider than
// ObstacleBlockedWithKey, which names three types.
bool Card::HasLock() const { return HasObstacle() && !HasKey(); }

bool Card::ObstacleBlockedWithKey() const {
  return obstacleType == EObstacle::SpreadingLock || obstacleType == EObstacle::SingleLocks ||
         obstacleType == EObstacle::MultiLocks;
}

// --- Covering ---

void Card::ShowSide(bool front) {
  // Coins and token follow the side, and a face-down card loses hover. Turning it up again does
  // not bring hover back; that takes a call to EnableHover.
  frontShown = front;
  CardPart(object(), "front", true).SetActive(front);
  CardPart(object(), "back", false).SetActive(!front);
  RefreshCoins();
  if (!front) EnableHover(false);
}

void Card::FlipCard() {
  frontShown = !frontShown;
  CardPart(object(), "front", true).SetActive(frontShown);
  CardPart(object(), "back", false).SetActive(!frontShown);
}

void Card::RefreshCoins() {
  bool locked = obstacleType == EObstacle::SpreadingLock || obstacleType == EObstacle::SingleLocks ||
                obstacleType == EObstacle::MultiLocks;
  // The token and the coins show on a face-up card free of these three locks. Nothing polls this,
  // so ShowSide, AddObstacle, DetachObstacle and ActivateCoins call here after their change.
  if (Object* t = token.Get()) t->SetActive(frontShown && !locked);
  Object* coins = Part("coins");
  if (!coins) return;
  coins->SetActive(HasCoins() && frontShown && !locked);
}

Routine Card::AttachToken(Ref<Object> tokenObject) {
  // Waits out a running flip, during which the card is squeezed to no width. The token may be
  // destroyed meanwhile, hence the test of the Ref afterwards.
  co_await Until([this] { return !isRevealing; });
  if (Object* t = tokenObject.Get()) TakeToken(*t);
}

void Card::TakeToken(Object& tokenObject) {
  constexpr int kOverFace = 40;
  Object* t = &tokenObject;
  t->SetParent(&object(), false);
  t->transform().SetLocalPosition(kTokenDock);
  t->transform().SetLocalEulerAngles(glm::vec3(0));
  for (Renderable* r : t->GetAllInChildren<Renderable>()) {
    r->layer = Layer::Cards;
    r->order = kOverFace;
  }
  token = *t;
  RefreshCoins();
}

Object* Card::DetachToken() {
  Object* t = token.Get();
  // The slot is emptied first, so RefreshCoins no longer steers the token. It is then switched on,
  // because a face-down or locked card may have hidden it. The caller gets the object, or null
  // when there was none.
  token.Reset();
  if (t) {
    t->SetActive(true);
    t->SetParent(nullptr, true);
  }
  return t;
}

void Card::SwitchToBack() { ShowSide(false); }
void Card::SwitchToFront() { ShowSide(true); }

void Card::Flip(bool toFront) {
  // The card narrows to nothing, changes side while edge-on and widens again, each half taking
  // kFlipHalf. isRevealing stays true through both halves, and AttachToken waits on it.
  isRevealing = true;
  auto& tweens = TweenPool();
  glm::vec3 normal(1);
  tweens.ScaleAxis(object(), Axis::Y, 1.08f, kFlipHalf);
  tweens.ScaleAxis(object(), Axis::X, 0, kFlipHalf).OnComplete([this, toFront, normal] {
    (void)toFront;
    // The count may have changed during the first half: a card covered again ends face down.
    ShowSide(covered <= 0 && !(HasObstacle() && (obstacleType == EObstacle::SpreadingLock || IsStandaloneObstacle())));
    auto& t = TweenPool();
    t.ScaleAxis(object(), Axis::Y, normal.y, kFlipHalf);
    t.ScaleAxis(object(), Axis::X, normal.x, kFlipHalf).OnComplete([this] {
      isRevealing = false;
      ShowSide(covered <= 0 &&
               !(HasObstacle() && (obstacleType == EObstacle::SpreadingLock || IsStandaloneObstacle())));
    });
  });
}

void Card::Cover(bool animate) {
  if (covered == 0) {
    if (animate)
      Flip(false);
    else
      SwitchToBack();
  }
  // The editor shows every obstacle, covered or not.
  if (host && hideObstacleUnderCards)
    if (Object* o = obstacle.Get()) o->SetActive(false);
  // Raising the count after the flip has started is early enough, as the flip reads it at its
  // halfway point: a card covered from 0 finds 1 there and ends face down.
  ++covered;
}

// Takes one cover off. From 2 or more just the count drops; otherwise the card opens and its
// obstacle appears. SpreadingLock and the standalone obstacles leave the side as it is, and a card
// with a power-up turns without the flip.
void Card::Reveal(bool skipAnimation) {
  if (covered >= 2) {
    --covered;
    return;
  }
  covered = 0;
  if (Object* o = obstacle.Get()) o->SetActive(true);
  bool staysDown = obstacleType == EObstacle::SpreadingLock || IsStandaloneObstacle();
  if (!staysDown) {
    if (skipAnimation || HasPowerup())
      SwitchToFront();
    else
      Flip(true);
  }
  if (obstacleType == EObstacle::Spawner && host) {
    // One above the default, so the first ObstacleCounterDecrement arrives at the full count: a
    // default of 3 is set to 4 and then counts 3.
    obstacleCounter = defaultObstacleCounter + 1;
    host->SpawnerRevealed(*this);
  }
}

void Card::ForceReveal(bool skipAnimation) {
  // Drops all covers at once, where Reveal alone would take one off a card covered twice. An open
  // card is left alone, so it neither flips again nor restarts a spawner.
  if (covered > 0) {
    covered = 0;
    Reveal(skipAnimation);
  }
}

void Card::DecreaseCoveredCounter() {
  if (covered > 0) --covered;
}

void Card::Reset() {
  // Clearing flyingAway keeps a ShuffleAway that ends later from switching the card off. Suit,
  // rank, obstacle, power-up and coins are not touched.
  covered = 0;
  hasCardsUnder = false;
  flyingAway = false;
  isRevealing = false;
  SwitchToFront();
  ShowShadow(true);
  object().transform().SetLocalScale(glm::vec3(1));
  object().transform().SetLocalEulerAngles(glm::vec3(0));
}

// --- Obstacles and power-ups ---

void Card::AddObstacle(EObstacle type, int counter) {
  obstacleType = type;
  obstacleCounter = counter;
  defaultObstacleCounter = counter;
  using O = EObstacle;
  if (type == O::FreezeLock || type == O::CyclingLock || type == O::CyclingReverse) hideObstacleUnderCards = true;
  if (type == O::SpreadingLock) hideObstacleUnderCards = false;
  if (type == O::None) return;
  Object& o = CreateObject("obstacle", &object());
  auto& sprite = o.Add<SpriteRenderer>();
  sprite.layer = Layer::Cards;
  sprite.SetSprite(kObstacleAtlas, ObstacleSprite(type));
  o.SetActive(!(host && hideObstacleUnderCards && covered != 0));
  obstacle = o;
  RefreshCoins();
}

// Shared by DetachObstacle and DetachPowerup. On the card, orders count within its sorting group;
// as a root the object has to carry the card's order itself, so at sortingOrder 20 a sprite of
// order 0 becomes 21 and a badge of order 1 becomes 22. Back and face are set again from theme,
// suit and rank. The caller takes over the returned object, which is null for an empty slot.
Object* Card::ReleaseFromCard(Ref<Object>& slot) {
  Object* o = slot.Get();
  slot.Reset();
  if (o) {
    o->SetRootOfOwnScene();
    for (auto* r : o->GetAllInChildren<Renderable>()) r->order += sortingOrder + 1;
  }
  SetBackSprite(backSpriteName);
  ShowFace();
  return o;
}

Object* Card::DetachObstacle() {
  if (obstacleType == EObstacle::None) return nullptr;
  // Cleared before RefreshCoins runs, so that coins and token hidden by a lock can show again.
  obstacleType = EObstacle::None;
  Object* o = ReleaseFromCard(obstacle);
  RefreshCoins();
  return o;
}

void Card::RemoveObstacle(bool animate, float delay) {
  if (obstacleType == EObstacle::None) return;
  obstacleCounter = 0;
  // The sound depends on the type, which DetachObstacle clears, so it has to come first.
  if (host && animate) {
    if (obstacleType == EObstacle::SingleLocks) host->LockSound("single_lock_opened", delay);
    if (obstacleType == EObstacle::MultiLocks) host->LockSound("multi_lock_opened", delay);
  }
  Object* o = DetachObstacle();
  if (!o) return;
  if (!animate) {
    Destroy(*o);
    return;
  }
  auto& tweens = TweenPool();
  // The growth takes 0.5 s after the delay; the fade starts 0.2 s later and takes 0.3 s. Both end
  // at delay + 0.5, when the object is destroyed.
  tweens.Scale(*o, glm::vec3(2), 0.5f).Delay(delay);
  if (o->Get<SpriteRenderer>()) tweens.Alpha(*o, 0, 0.3f).Delay(delay + 0.2f);
  Destroy(*o, delay + 0.5f);
}

void Card::ObstacleCounterDecrement() {
  if (obstacleCounter > 0) --obstacleCounter;
}

void Card::AddPowerup(EPowerup type, int counter) {
  powerupType = type;
  powerupCounter = counter;
  if (type == EPowerup::None) return;
  Object& o = CreateObject("powerup", &object());
  auto& sprite = o.Add<SpriteRenderer>();
  sprite.layer = Layer::Cards;
  sprite.SetSprite(kPowerupAtlas, type == EPowerup::Deck ? "powerup_deck" : "powerup_collection");
  // How many cards it brings, on a badge at its top.
  Object& badge = CreateObject("counter", &o);
  badge.transform().SetLocalPosition(kPowerupCounter);
  auto& text = badge.Add<TextRenderer>();
  text.layer = Layer::Cards;
  text.order = 1;
  text.size = kPowerupCounterSize;
  text.outline = kPowerupCounterOutline;
  text.outlineColor = kPowerupCounterInk;
  text.SetText(std::to_string(counter));
  powerup = o;
}

Object* Card::DetachPowerup() {
  if (powerupType == EPowerup::None) return nullptr;
  powerupType = EPowerup::None;
  return ReleaseFromCard(powerup);
}

void Card::RemovePowerup() {
  if (Object* o = DetachPowerup()) Destroy(*o);
}

void Card::ActivateCoins(int quantity) {
  coinsQuantity = quantity;
  RefreshCoins();
}

void Card::DeactivateCoins() {
  // With the count at zero, a later RefreshCoins keeps the badge hidden.
  coinsQuantity = 0;
  if (auto* coins = Part("coins")) coins->SetActive(false);
}

void Card::ShowStreakCoins(int amount) {
  Object* badge = Part("streak_coins");
  if (!badge) return;
  badge->SetActive(true);
  if (Object* value = badge->Find("value"))
    if (auto* text = value->Get<TextRenderer>()) text->SetText(std::to_string(amount));
}

void Card::HideStreakCoins() {
  if (auto* badge = Part("streak_coins")) badge->SetActive(false);
}

glm::vec3 Card::PartPosition(const char* name) const {
  Object* part = Part(name);
  // A missing part falls back to the card's own position.
  return (part ? *part : object()).transform().WorldPosition();
}

void Card::EnableHover(bool enabled) {
  hoverEnabled = enabled;
  if (!enabled)
    if (auto* hover = Part("hover")) hover->SetActive(false);
}

void Card::ShowHint() {
  Object* hint = Part("hint");
  // A hint already showing is left alone, else each call would start its fade from zero again.
  if (!hint || hint->ActiveSelf()) return;
  hint->SetActive(true);
  if (auto* glow = hint->Get<SpriteRenderer>()) {
    glow->SetAlpha(0);
    TweenPool().Alpha(*glow, 1, 0.35f);
  }
}

void Card::HideHint() {
  if (Object* hint = Part("hint")) hint->SetActive(false);
}

bool Card::IsHintShown() const {
  Object* hint = Part("hint");
  return hint && hint->ActiveSelf();
}

// --- Overlap ---

bool Card::ShapesOverlap(const Card& a, const Card& b) {
  return ShapesOverlapInternal(a.restPosition.x, a.restPosition.y, kWidth, kHeight, Normalized360(a.restAngle),
                               b.restPosition.x, b.restPosition.y, kWidth, kHeight, Normalized360(b.restAngle));
}

// Rectangle 2 is turned upright around rectangle 1's centre, which becomes the origin; rectangle 1's
// vertical extremes over the box's width then decide. Touching edges count as overlapping.
bool Card::ShapesOverlapInternal(float x1, float y1, float w1, float h1, float a1, float x2, float y2, float w2,
                                 float h2, float a2) {
  constexpr float kDeg = std::numbers::pi_v<float> / 180;
  // Turning the plane by -a2 sets rectangle 2 upright and leaves theta as rectangle 1's angle: 30
  // and 10 give 20. (cx, cy) is rectangle 2's centre in that frame, and bl and tr are its corners.
  float theta = (a1 - a2) * kDeg, c = std::cos(theta), s = std::sin(theta), phi = a2 * kDeg;
  float dx = x2 - x1, dy = y2 - y1;
  float cx = dx * std::cos(phi) + dy * std::sin(phi), cy = -dx * std::sin(phi) + dy * std::cos(phi);
  glm::vec2 bl(cx - w2 / 2, cy - h2 / 2), tr(cx + w2 / 2, cy + h2 / 2);
  float hx = w1 / 2, hy = h1 / 2;
  // A and B are neighbouring corners of rectangle 1, and -A and -B are the other two. The swap and
  // the sign change make B the leftmost corner and A the highest or lowest. At theta 20 both stay
  // as they are; at -20 they are swapped, and B, then the rightmost, is negated.
  glm::vec2 A(hx * c - hy * s, hx * s + hy * c), B(-hx * c - hy * s, hy * c - hx * s);
  float t = s * c;
  if (t < 0) std::swap(A, B);
  if (s < 0) B = -B;
  // Rectangle 1 spans B.x to -B.x. For two upright cards 2 wide with centres 3 apart, B.x is -1
  // and bl.x is 2, and -1 > -2 ends the test.
  if (B.x > tr.x || B.x > -bl.x) return false;
  float e1, e2;
  if (t == 0) {
    e1 = A.y;
    e2 = -A.y;
  } else {
    float x = bl.x - A.x, r = tr.x - A.x;
    e1 = A.y;
    // Equal signs mean that A lies outside the box's width. The extreme within that width is then
    // on the edge leading from A towards the box, at the nearer box side: x is the run to that
    // side, d and e1 the run and rise of the edge. With A (1, 3), B (-3, 1) and tr.x -1, x is -2,
    // d is 4 and e1 is 2, giving 2 * -2 / 4 + 3 = 2.
    if (r * x > 0) {
      float d = A.x;
      if (x < 0) {
        d -= B.x;
        e1 -= B.y;
        x = r;
      } else {
        d += B.x;
        e1 += B.y;
      }
      e1 = e1 * x / d + A.y;
    }
    // The same steps for the opposite corner, -A, give the other extreme.
    x = bl.x + A.x;
    r = tr.x + A.x;
    e2 = -A.y;
    if (r * x > 0) {
      float d = -A.x;
      if (x < 0) {
        d -= B.x;
        e2 -= B.y;
        x = r;
      } else {
        d += B.x;
        e2 += B.y;
      }
      e2 = e2 * x / d - A.y;
    }
  }
  // The rectangles are apart when both extremes lie below the box or both above it; one on each
  // side, or one inside, is an overlap.
  return !((e1 < bl.y && e2 < bl.y) || (e1 > tr.y && e2 > tr.y));
}

// --- Motion ---

void Card::SendToHolder(glm::vec3 target) {
  // Tweens still running would pull against the hop, so they are ended first. The flip that Reveal
  // may start can run along with the hop, since it works on scale and the hop on position and
  // rotation.
  CancelAnimations(true);
  state = EState::Holder;
  Reveal(false);
  EnableHover(false);
  HopTo(target);
}

// Between the deck and the waste pile a card hops a little on its way.
void Card::HopTo(glm::vec3 target) {
  // The rest is set at once, ahead of the motion. The height takes two legs of 0.2 s, up by 0.16
  // and then to the target, while x, z and the turn take the full 0.4 s.
  SetRest(target, 0);
  auto& tweens = TweenPool();
  Object& o = object();
  float y0 = o.transform().WorldPosition().y;
  tweens.MoveAxis(o, Axis::X, target.x, kHolderFlight).Ease(Ease::InOutSine);
  tweens.MoveAxis(o, Axis::Y, y0 + kHolderHop, kHolderFlight / 2);
  tweens.MoveAxis(o, Axis::Y, target.y, kHolderFlight / 2).Delay(kHolderFlight / 2);
  tweens.MoveAxis(o, Axis::Z, target.z, kHolderFlight);
  tweens.Rotate(o, glm::vec3(0), kHolderFlight);
}

void Card::ReturnToDeck(glm::vec3 target) {
  CancelAnimations(true);
  state = EState::Deck;
  // A Joker lies face up in the deck, as it came in.
  if (rank != ERank::Joker) Cover(true);
  EnableHover(true);
  flyingToDeck = kHolderFlight;
  HopTo(target);
  if (host) host->CardSound("card_off_deck");
}

void Card::MoveToDeckSlot(glm::vec3 target) {
  SetRest(target, 0);
  object().transform().SetWorldPosition(target);
  object().transform().SetLocalEulerAngles(glm::vec3(0));
}

// A throw that lands on the target's first height exactly at its end, spinning upright on the way; x and
// z follow the target as it moves.
void Card::Kick(std::function<glm::vec3()> target, float gravity) {
  TweenEx::Throw(object(), std::move(target), kKickTime, gravity, [this](glm::vec3 to) { SetRest(to, 0); });
}

void Card::KickToHolder(glm::vec3 target) {
  state = EState::Holder;
  EnableHover(false);
  SetRest(target, 0);
  Kick([target] { return target; }, kKickGravity);
  if (host) host->CardSound("card_off_deck");
}

void Card::FlyToDeck(std::function<glm::vec3()> slot, std::function<void()> almostDone, float slowdown) {
  constexpr float kAlmost = 0.95f, kBulge = 2.5f;
  const float kFlight = 1.2f * slowdown;
  Object& o = object();
  glm::vec3 from = o.transform().WorldPosition();
  // Covers the height tween, which outlasts the sideways flight: 1.5 s against 1.2 s at slowdown
  // 1.
  flyingToDeck = 1.5f * slowdown;
  auto called = std::make_shared<bool>(false);
  // Called on each update past the 95 percent mark and again at the end. All copies of the lambda
  // share one flag, so almostDone runs once.
  auto finish = [called, almostDone] {
    if (*called) return;
    *called = true;
    if (almostDone) almostDone();
  };
  auto& tweens = TweenPool();
  tweens.Scale(o, glm::vec3(1), 0.7f * slowdown).Ease(Ease::OutBack);
  tweens.Rotate(o, glm::vec3(0), 0.9f * slowdown);
  // The height settles a little after the sideways flight, which lands on the slot of the moment.
  tweens.MoveAxis(o, Axis::Y, slot().y, flyingToDeck).Ease(Ease::InOutSine);
  tweens
      .Value(o, 0, 1, kFlight,
             [this, from, slot, finish](float v) {
               glm::vec3 to = slot();
               SetRest(to, 0);
               // The bulge is 0 at both ends and 5 at v = 0.5, where 1 - cos(pi) is 2, so the card
               // swings out to the right and still meets the slot.
               float bulge = kBulge * (1 - std::cos(2 * std::numbers::pi_v<float> * v));
               auto& t = object().transform();
               t.SetWorldPosition({from.x + (to.x - from.x) * v + bulge, t.WorldPosition().y, to.z});
               if (v >= kAlmost) finish();
             })
      .Ease(Ease::InOutSine)
      .OnComplete([this, slot, finish] {
        glm::vec3 to = slot();
        SetRest(to, 0);
        auto& t = object().transform();
        t.SetWorldPosition({to.x, t.WorldPosition().y, to.z});
        finish();
      });
}

void Card::KickToDeck(std::function<glm::vec3()> slot) {
  constexpr float kSwell = 1.8f, kSwellTime = kKickTime / 2;
  // Swell and shrink take half the throw each, which brings the card back to scale 1 as it lands.
  flyingToDeck = kKickTime;
  auto& tweens = TweenPool();
  tweens.Scale(object(), glm::vec3(kSwell), kSwellTime).Ease(Ease::InSine);
  tweens.Scale(object(), glm::vec3(1), kSwellTime).Delay(kSwellTime).Ease(Ease::OutSine);
  Kick(std::move(slot), kKickGravity);
  if (host) host->CardSound("card_off_deck");
}

void Card::DropFromDeck(std::function<void()> done) {
  // kDrop is both the distance and the seconds of the fall. Two sways of 1.2 s follow one another,
  // so done is called after about 2.4 s, before the fall is over.
  constexpr float kDrop = 3, kSwayTime = 1.2f, kSway = 1.2f;
  constexpr int kAboveEverything = 250;
  SetSortingOrder(kAboveEverything);
  flyingToDeck = kDrop;
  auto& tweens = TweenPool();
  Object& o = object();
  tweens.MoveAxis(o, Axis::Y, o.transform().WorldPosition().y - kDrop, kDrop).Ease(Ease::InOutSine);
  // A sway goes left by up to 2.4 at its middle and comes back to x0. It reads the height anew on
  // each update, leaving y to the fall's own tween.
  auto sway = [this](float x0) {
    return [this, x0](float v) {
      auto& t = object().transform();
      glm::vec3 p = t.WorldPosition();
      t.SetWorldPosition({x0 - kSway * (1 - std::cos(2 * std::numbers::pi_v<float> * v)), p.y, p.z});
    };
  };
  float x0 = o.transform().WorldPosition().x;
  tweens.Value(o, 0, 1, kSwayTime, sway(x0)).OnComplete([this, sway, done] {
    float x = object().transform().WorldPosition().x;
    TweenPool().Value(object(), 0, 1, kSwayTime, sway(x)).OnComplete([done] {
      if (done) done();
    });
  });
}

void Card::FlyToOtherCard(glm::vec3 dest, std::function<void()> arrived) {
  constexpr float kFlight = 1.2f, kSink = 1.5f, kHalf = 0.75f, kSwell = 1.4f, kShrink = 0.8f, kTurnPerUnit = -5;
  constexpr float kFade = 0.3f;
  // Covers the height, which takes 1.5 s; the sideways flight ends at 1.2 s and calls arrived by
  // then.
  flyingToDeck = kSink;
  auto& tweens = TweenPool();
  Object& o = object();
  float x0 = o.transform().WorldPosition().x;
  tweens.MoveAxis(o, Axis::Y, dest.y, kSink).Ease(Ease::InOutSine);
  tweens.Scale(o, glm::vec3(kSwell), kHalf).Ease(Ease::InQuad);
  tweens.Scale(o, glm::vec3(kShrink), kHalf).Delay(kHalf).Ease(Ease::OutCubic);
  // The lean grows with the target's x: a dest.x of 2 turns the card by -10 degrees. The second
  // half returns it to its starting angle.
  glm::vec3 turned = o.transform().LocalEulerAngles() + glm::vec3(0, 0, dest.x * kTurnPerUnit);
  tweens.Rotate(o, turned, kHalf).Ease(Ease::InOutSine);
  tweens.Rotate(o, o.transform().LocalEulerAngles(), kHalf).Delay(kHalf).Ease(Ease::InOutSine);
  for (const char* part : {"front", "shadow"})
    if (Object* p = Part(part)) obstacle_effects::FadeAll(*p, kFade, kFlight);
  tweens
      .Value(o, 0, 1, kFlight,
             [this, x0, dest](float v) {
               auto& t = object().transform();
               t.SetWorldPosition({x0 + (dest.x - x0) * v, t.WorldPosition().y, dest.z});
             })
      .OnComplete([arrived] {
        if (arrived) arrived();
      });
}

void Card::ShuffleAway(float delay, float toY) {
  constexpr float kLeftEdge = -9.6f, kScreenWidth = 19.2f, kAwayX = -10.56f, kFlight = 0.8f, kTumbleLeg = 0.1f;
  state = EState::Shuffle;
  EnableHover(false);
  // The end handler switches the card off only while this still holds, so a card that was Reset in
  // the meantime stays on.
  flyingAway = true;
  Object& o = object();
  glm::vec3 from = o.transform().WorldPosition();
  // Cards further right fly longer: from 0.5 at the left edge to 2 at the right one.
  float f = (from.x - kLeftEdge) * 1.5f / kScreenWidth + 0.5f;
  // Both lengths scale with f, so each card makes 8 legs however far it flies. From x = 0, f is
  // 1.25, the flight takes 1 s and a leg 0.125 s.
  float length = kFlight * f, leg = kTumbleLeg * f;
  auto& tweens = TweenPool();
  tweens.Move(o, {kAwayX, toY, from.z}, length).Delay(delay).Ease(Ease::InQuad);
  tweens.TurnBy(o, {0, 0, 180}, length).Delay(delay);
  // The width swings to nothing and back, and the card turns over each time it is edge-on.
  auto turns = std::make_shared<int>(0);
  tweens
      .Value(o, 0, length, length,
             [this, leg, turns](float u) {
               float legs = u / leg, phase = std::fmod(legs, 2.0f);
               auto scale = object().transform().LocalScale();
               scale.x = phase < 1 ? 1 - phase : phase - 1;
               object().transform().SetLocalScale(scale);
               // The card is edge-on at legs 1, 3, 5 and 7, and (legs + 1) / 2 cut to a whole
               // number counts those passed: 3.2 legs give 2. The loop catches up when one slow
               // frame passes several.
               for (int edgeOn = static_cast<int>((legs + 1) / 2); *turns < edgeOn; ++*turns) FlipCard();
             })
      .Delay(delay)
      .OnComplete([this] {
        if (!flyingAway) return;
        flyingAway = false;
        object().SetActive(false);
      });
}

void Card::KickSpawnedCardFrom(glm::vec3 from) {
  // The flight ends at the resting place, so that has to be set before the call.
  glm::vec3 target = restPosition;
  float angle = restAngle;
  object().transform().SetWorldPosition(from);
  object().transform().SetLocalScale({0.01f, 1, 1});
  TweenPool().ScaleAxis(object(), Axis::X, 1, kFlipHalf);
  if (host) host->CardSound("card_off_deck");
  // Solves from.y + v * T + g * T * T / 2 = target.y for the starting speed. Between equal
  // heights, g = -55 and T = 0.7 give 19.25.
  float v = (target.y - from.y - kKickGravity * kKickTime * kKickTime / 2) / kKickTime;
  // An angle in the first half turn is reached the long way round: 10 degrees is flown as -350,
  // the same pose, and the end handler then writes plain 10.
  float spin = Normalized360(angle) < 180 ? -360.0f : 0.0f;
  TweenPool()
      .Value(object(), 0, kKickTime, kKickTime,
             [this, from, target, v, spin, angle](float u) {
               float k = u / kKickTime;
               object().transform().SetWorldPosition(
                   {from.x + (target.x - from.x) * k, from.y + v * u + kKickGravity * u * u / 2, target.z});
               object().transform().SetLocalEulerAngles({0, 0, (spin + angle) * k});
             })
      .OnComplete([this, target, angle] {
        object().transform().SetWorldPosition(target);
        object().transform().SetLocalEulerAngles({0, 0, angle});
      });
}

void Card::Shake(bool bigShake) {
  // The shake writes the rotation outright, so it would fight a tween that is turning the card.
  if (IsTweening()) return;
  // The swing runs between the two extremes in legs of 0.08 s and stops at one of them, so the end
  // handler has to put the resting angle back.
  float a = restAngle, amount = bigShake ? kBigShake : kShake;
  TweenPool()
      .Value(object(), -amount, amount, kShakeLeg,
             [this, a](float v) { object().transform().SetLocalEulerAngles({0, 0, a + v}); })
      .Loops(4, LoopType::Yoyo)
      .OnComplete([this, a] { object().transform().SetLocalEulerAngles({0, 0, a}); });
}

void Card::StartIntro() {
  CancelAnimations(true);
  object().transform().SetLocalScale({0.01f, 1, 1});
  TweenPool().ScaleAxis(object(), Axis::X, 1, kFlipHalf);
}

void Card::CancelAnimations(bool complete) { TweenPool().KillAll(object(), complete); }

bool Card::IsTweening() const { return TweenPool().IsTweening(object()); }

void Card::Press() {
  if (host) host->CardClicked(*this);
}

void Card::Update(float dt) {
  // Flights set this to their own length in seconds; it runs down to exactly 0 and no further.
  if (flyingToDeck > 0) flyingToDeck = std::max(0.0f, flyingToDeck - dt);
}

}  // namespace ambrel
