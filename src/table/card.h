// One playing card of a level: its suit and rank, where it lies, how many table cards cover it, and what
// it carries (an obstacle, a power-up, scattered coins). It answers the rules of one card or one pair
// (matching, playability, overlap) and moves and turns itself; a press goes to its CardHost.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "app/button_base.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/card_base.h"

namespace ambrel {

class Card;
class Object;

// What a card asks of the level it lies in.
class CardHost {
 public:
  virtual ~CardHost() = default;
  virtual void CardClicked(Card& card) = 0;
  // A Spawner card was uncovered for good and wants to spawn.
  virtual void SpawnerRevealed(Card& card) = 0;
  // The sound of the card's own moves.
  virtual void CardSound(std::string_view name) = 0;
  // A lock that falls `delay` seconds from now: one such sound a second, however many fall.
  virtual void LockSound(std::string_view name, float delay) = 0;
};

class Card : public ButtonBase, public CardBase {
 public:
  static constexpr float kWidth = 1.36f, kHeight = 2.06f;
  static constexpr float kFlipHalf = 0.15f;  // each half of a turn-over
  static constexpr glm::vec3 kShadowOffset{0.06f, -0.06f, 0};

  // A card's object under `parent`, inactive: a sorting group over its face, back and shadow, and a
  // collider the size of the card.
  static Card& Make(Object& parent, const std::string& name, CardHost& host);
  void SetHost(CardHost* h) { host = h; }

  // Identity.
  ESuit Suit() const { return suit; }
  ERank Rank() const { return rank; }
  EColor Color() const { return ColorOf(suit); }
  std::string RankName() const { return RankNameFor(rank); }
  std::string SuitName() const { return SuitNameFor(suit); }
  void SetSuitAndRank(ESuit s, ERank r);
  void SetBackSprite(const std::string& themeId);
  void MakeItLookLikeMagnet();
  // Face and back show the given picture; it is the snowman card from then on.
  void MakeItLookLikeSnowman(const std::string& atlas, const std::string& sprite);
  std::string DebugInfo(bool longFormat) const;

  EState State() const { return state; }
  void SetState(EState s) { state = s; }
  bool fixedCard = false;
  bool hasCardsUnder = false;
  bool isSpawningPoint = false;
  bool isCardSpawned = false;
  bool spawnCardSkipped = false;
  bool isMagnetCard = false;
  bool isSnowmanCard = false;
  // Marked by an effect on the table (a token flying to it, a strike chosen for it): it takes no press
  // until the effect is done with it.
  bool isTarget = false;
  // It carries an event token, which the effects that hand out tokens attach and collect.
  bool hasToken = false;
  bool collecting = false;  // its power-up or key is being collected
  bool wasBlockedBeforeShuffle = false;
  float introDelay = 0;
  int coveredDepth = 0;  // how deep in its stack, as the bot and the table effects count it
  // Whether a key lies under it, once asked: kept for the rest of the level.
  bool keyUnder = false;
  bool isKeyUnderCalculated = false;

  // Where the card rests for good: covering and undo read this, never the pose of a shake or flight.
  glm::vec3 RestPosition() const { return restPosition; }
  float RestAngle() const { return restAngle; }
  void SetRest(glm::vec3 position, float angle);
  // Places it at rest there, with the order as both sorting order and depth.
  void SetPosition(float x, float y, int order);
  void SetZOrder(int order);
  int ZOrder() const { return zOrder; }
  int SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(int order);

  // Rules.
  bool IsValidMatchFor(const Card* other) const;
  static bool IsRankValidSequence(ERank a, ERank b);
  bool IsOpenMatchFor(const Card* waste) const { return IsValidMatchFor(waste) && covered <= 0 && IsPlayable(); }
  ERank NextRankForCyclingObstacle() const;
  ERank PreviousRankForCyclingObstacle() const;
  bool IsCovered() const { return covered > 0; }
  int Covered() const { return covered; }
  bool IsPlayable() const;
  bool HasPlayableObstacle() const;
  bool HasKey() const;
  bool HasLock() const;
  bool ObstacleBlockedWithKey() const;
  bool IsStandaloneObstacle() const { return IsStandaloneObstacleType(obstacleType); }
  bool HasObstacle() const { return obstacleType != EObstacle::None; }
  bool HasPowerup() const { return powerupType != EPowerup::None; }
  bool IsReadyForInput() const { return !isRevealing && !flyingAway && introDelay == 0 && !isTarget; }
  bool IsFlyingAway() const { return flyingAway; }
  bool IsRevealing() const { return isRevealing; }
  bool IsFrontVisible() const { return frontShown; }
  bool IsFlyingToDeck() const { return flyingToDeck > 0; }

  // Covering. A turn-over in progress always ends on the side that the cover count asks for.
  void Cover(bool animate);
  void Reveal(bool skipAnimation);
  void ForceReveal(bool skipAnimation);
  void DecreaseCoveredCounter();
  void SwitchToBack();
  void SwitchToFront();
  void Reset();

  // Obstacle slot.
  EObstacle ObstacleType() const { return obstacleType; }
  int obstacleCounter = 0;
  int defaultObstacleCounter = 0;
  void AddObstacle(EObstacle type, int counter);
  // Empties the slot and hands its object (possibly none) to the caller.
  Object* DetachObstacle();
  void RemoveObstacle(bool animate, float delay);
  void ObstacleCounterDecrement();

  // Power-up slot.
  EPowerup PowerupType() const { return powerupType; }
  int powerupCounter = 0;
  void AddPowerup(EPowerup type, int counter);
  Object* DetachPowerup();
  void RemovePowerup();

  // Scattered coins.
  bool HasCoins() const { return coinsQuantity > 0; }
  int GetCoinsQuantity() const { return coinsQuantity; }
  void ActivateCoins(int quantity);
  void DeactivateCoins();
  // The reward that a bonus card carries into the deck, on a badge at its top.
  void ShowStreakCoins(int amount);
  void HideStreakCoins();

  // The cards under the waste top lose their shadows, which would only darken the pile; `delay` waits
  // before the change.
  void ShowShadow(bool shown, float delay = 0);
  bool IsShadowShown() const;

  void EnableHover(bool enabled);
  // The level editor's marks: a frame round a selected card, and green on a spawning point's both sides.
  bool IsSelected() const { return selected; }
  void Select();
  void Deselect();
  void SetAsSpawningPoint();
  void RemoveSpawningPoint();
  // Where a named part of the card is in the world (the card's own place when it has none).
  glm::vec3 PartPosition(const char* name) const;
  // The small event's token riding on the card, where it docks at its top right.
  static constexpr glm::vec3 kTokenDock{0.422f, 0.775f, 0};
  bool HasToken() const { return token.Get() != nullptr; }
  // Takes the token once the card is not flipping; it shows over the face (or the obstacle) while the
  // face shows and no lock holds the card.
  Routine AttachToken(Ref<Object> tokenObject);
  // Takes the token now, as AttachToken does once the card is still.
  void TakeToken(Object& tokenObject);
  // Gives up its token, none when it has none.
  Object* DetachToken();
  // The pile of scattered coins drawn on the card, which a trophy's flight borrows for a moment.
  Object* CoinsPile() const { return Part("coins"); }
  // The glow of a card that can be played now.
  void ShowHint();
  void HideHint();
  bool IsHintShown() const;

  // Overlap of two cards at rest, and of two turned rectangles (angles in degrees).
  static bool ShapesOverlap(const Card& a, const Card& b);
  static bool ShapesOverlapInternal(float x1, float y1, float w1, float h1, float a1, float x2, float y2, float w2,
                                    float h2, float a2);

  // Motion.
  void SendToHolder(glm::vec3 target);
  void ReturnToDeck(glm::vec3 target);
  void KickToHolder(glm::vec3 target);
  // From `from` to where the card rests, turning once on the way.
  void KickSpawnedCardFrom(glm::vec3 from);
  void MoveToDeckSlot(glm::vec3 target);
  // A throw into a deck slot that may move meanwhile, the card swelling on the way.
  void KickToDeck(std::function<glm::vec3()> slot);
  // Falls from the deck, swaying to the left twice on the way; `done` runs as the second sway ends.
  void DropFromDeck(std::function<void()> done);
  // Rises a little and sinks onto `dest`, fading at the end; `arrived` runs as it gets there.
  void FlyToOtherCard(glm::vec3 dest, std::function<void()> arrived);
  // Tumbles off the left edge of the table, after a wait of its own, and is hidden there.
  void ShuffleAway(float delay, float toY);
  // A bulging flight into a deck slot that may move meanwhile; `almostDone` runs once near the end.
  // A lesson that points at the flight slows it down.
  void FlyToDeck(std::function<glm::vec3()> slot, std::function<void()> almostDone, float slowdown = 1);
  void Shake(bool bigShake);
  void StartIntro();
  void CancelAnimations(bool complete);
  bool IsTweening() const;

  // The press, from the pointer or a script.
  void Press();
  void MouseDown() override { Press(); }

  void Fields(FieldVisitor& f) override;

 protected:
  void Awake() override;
  void Update(float dt) override;

 private:
  void ShowSide(bool front);
  // Turns over as it tumbles, leaving the hover, the coins and the rest as they are.
  void FlipCard();
  // Coins lie on the face, and a lock that holds the card hides them.
  void RefreshCoins();
  // Back on its own back and face after a slot gave up its object, which stays drawn over the card.
  Object* ReleaseFromCard(Ref<Object>& slot);
  void Flip(bool toFront);
  void ShowFace();
  void PlaceShadow();
  void Kick(std::function<glm::vec3()> target, float gravity);
  void HopTo(glm::vec3 target);
  Object* Part(const char* name) const;
  Ref<Object> token;

  CardHost* host = nullptr;
  ESuit suit = ESuit::None;
  ERank rank = ERank::None;
  EState state = EState::Away;
  int covered = 0;
  bool isRevealing = false;
  bool frontShown = true;
  bool flyingAway = false;
  float flyingToDeck = 0;
  bool hoverEnabled = true;
  glm::vec3 restPosition{0};
  float restAngle = 0;
  int zOrder = 0;
  int sortingOrder = 0;
  EObstacle obstacleType = EObstacle::None;
  Ref<Object> obstacle;
  bool hideObstacleUnderCards = false;
  EPowerup powerupType = EPowerup::None;
  Ref<Object> powerup;
  int coinsQuantity = 0;
  std::string backSpriteName = "back";
  bool selected = false;
};

}  // namespace ambrel
