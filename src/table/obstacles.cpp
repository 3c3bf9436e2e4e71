/*
 * Runs the obstacles' part of play, mostly as routines spread over time. The turn after a move
 * lets locks spread and cycle, Terminators and Rotten cards destroy deck cards, and Spawners send
 * out new ones. Presses on obstacle cards, power-ups and keys move the table's state away from
 * Ready, play their timed steps, give Ready back and then ask for a judgement. Cards are held as
 * Ref across waits and checked again afterwards, since the table may change meanwhile.
 * pendingActions and access.PendingEffects() count work in flight, so each raise needs its drop on
 * the way out.
 */
#include "table/obstacles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "state/layout_data.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/level_host.h"
#include "table/level_judge.h"
#include "table/obstacle_effects.h"
#include "table/table.h"
#include "table/table_access.h"

namespace ambrel {

using EState = ELevelState;
using EObstacle = CardBase::EObstacle;

namespace {

constexpr float kEatTime = 1.3f, kEatenGone = 1.7f, kObstacleFade = 0.35f, kAfterObstacle = 1;
constexpr float kKeyPoll = 0.5f, kKeyHold = 0.5f, kPowerupWait = 0.75f, kPowerupStep = 0.3f;
constexpr float kTerminatorDelay = 0.5f, kTerminatorGone = 1.4f, kRottenDelay = 1;
constexpr int kRottenDestructions = 3;
constexpr float kRottenPuff = 1.4f, kDeckPuff = 2.6f;
constexpr float kSpawnPoll = 0.1f, kSpawnWait = 0.5f, kSpawnRest = 0.8f, kSpawnAngle = 5;

bool SameFloat(float a, float b) {
  // The tolerance grows with the values, about 0.0000032 at 3.2, and the denormal term keeps it
  // above zero when both are 0.
  float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::abs(a - b) <= tolerance;
}

// The difference of two angles brought into (-180, 180].
float AngleBetween(float a, float b) {
  // For 350 and 10, fmod gives 340, which is over 180 and becomes -20. Since fmod keeps the sign
  // of its input, both corrections are needed.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

Tweens& TweenPool() { return Engine::Current().tweens(); }

glm::vec3 Where(const Card& card) { return card.object().transform().WorldPosition(); }

using obstacle_effects::FadeAll;

// A card that leaves the game from where it lies grows a little while the named parts fade.
void Crumble(Object& o, std::initializer_list<const char*> parts) {
  constexpr float kFadeDelay = 0.5f, kFade = 2, kGrow = 1.5f, kGrowSeconds = 0.5f;
  // Growth and fade both start after 0.5 s; the growth ends at 1 s and the fade at 2.5 s. Parts
  // the object lacks are skipped.
  TweenPool().Scale(o, glm::vec3(kGrow), kGrowSeconds).Delay(kFadeDelay);
  for (const char* part : parts)
    if (Object* p = o.Find(part)) FadeAll(*p, kFade, kFadeDelay);
}

std::vector<Card*> TableWith(const CardHolder& pile, EObstacle kind) {
  // A separate list, so callers can change obstacles or start routines while walking it without
  // disturbing the pile's own sequence.
  std::vector<Card*> out;
  for (Card* c : pile.Cards())
    if (c->ObstacleType() == kind) out.push_back(c);
  return out;
}

}  // namespace

void Obstacles::HandleObstacleCardsNextMoveAction() {
  auto& pile = access.TablePile();
  // At most one lock spreads per turn: the first source that finds a free neighbour ends the loop.
  for (Card* c : TableWith(pile, EObstacle::SpreadingLock))
    if (SpreadToNextCard(*c)) break;
  for (Card* c : TableWith(pile, EObstacle::CyclingLock)) c->SetSuitAndRank(c->Suit(), c->NextRankForCyclingObstacle());
  for (Card* c : TableWith(pile, EObstacle::CyclingReverse))
    c->SetSuitAndRank(c->Suit(), c->NextRankForCyclingObstacle());
  // Each uncovered Terminator costs the deck one card, half a second after its bolt. The check for
  // an empty deck also guards the use of DeckTop as the bolt's target.
  for (Card* c : TableWith(pile, EObstacle::Terminator))
    if (!c->IsCovered() && !access.Deck().Empty()) {
      obstacle_effects::Lightning(access.LevelObject(), Where(*c), Where(*access.DeckTop()));
      access.StartRoutine(AfterLevelDelay(kTerminatorDelay, 1));
    }
  for (Card* c : TableWith(pile, EObstacle::Spawner)) {
    // A covered Spawner doesn't count down; its counter stands still until the card is free.
    if (c->IsCovered() || c->obstacleCounter <= 0) continue;
    --c->obstacleCounter;
    // With a default of 3 the counter goes 3, 2, 1, 0, spawns at 0 and starts again at 3. A spawn
    // skipped for want of a free point is tried again on the next turn, whatever the counter says.
    if (c->obstacleCounter > 0 && !c->spawnCardSkipped) continue;
    c->spawnCardSkipped = false;
    obstacle_effects::Swirl(access.LevelObject(), Where(*c));
    access.StartRoutine(SpawnNextCard(*c));
    if (c->obstacleCounter == 0) c->obstacleCounter = c->defaultObstacleCounter;
  }
  for (Card* c : TableWith(pile, EObstacle::Rotten)) {
    // Rotten cards count down even while covered. One that has reached 0 stays there and is passed
    // over here, so the deck is spoiled once per card.
    if (c->obstacleCounter <= 0) continue;
    if (--c->obstacleCounter > 0) {
      obstacle_effects::Puff(access.LevelObject(), Where(*c), kRottenPuff);
      continue;
    }
    access.StartRoutine(AfterLevelDelay(kRottenDelay, kRottenDestructions, true));
  }
}

// Deck cards destroyed after a delay; none once the level is being finished. The level is judged
// again as soon as play is free, since the deck may now be empty.
Routine Obstacles::AfterLevelDelay(float seconds, int destructions, bool spoiled) {
  // Raised until after the judging, so that a destruction still under way shows up as an outcome
  // not yet known.
  ++pendingActions;
  co_await Seconds(seconds);
  if (!access.IsEnding()) {
    if (spoiled && !access.Deck().Empty())
      obstacle_effects::Puff(access.LevelObject(), Where(*access.DeckTop()), kDeckPuff);
    // A pass with no deck card left does nothing, so three destructions need no check against a
    // smaller deck.
    for (int i = 0; i < destructions; ++i) DestroyRandomCardOnDeck();
    access.AlignDeck();
    // Another routine may hold the state at this moment, so judging waits for Ready; the ending is
    // tested too, or the wait could outlast the level.
    co_await Until([this] { return access.State() == EState::Ready || access.IsEnding(); });
    access.Judge();
  }
  --pendingActions;
}

// Puts a spreading lock on one card that overlaps the source and carries neither obstacle nor
// power-up, and tells whether it found one. The search goes from the source towards the start of
// the pile, then towards its end: from index 5 it tries 4, 3, 2, 1, 0, then 6, 7 and on. The
// source must be in the table pile.
bool Obstacles::SpreadToNextCard(Card& source) {
  auto& cards = access.TablePile().Cards();
  int i = access.TablePile().IndexOf(&source);
  auto free = [&](int k) {
    Card* c = cards[static_cast<std::size_t>(k)];
    return !c->HasObstacle() && !c->HasPowerup() && Card::ShapesOverlap(*c, source);
  };
  int found = -1;
  for (int k = i - 1; k >= 0 && found < 0; --k)
    if (free(k)) found = k;
  for (int k = i + 1; k < static_cast<int>(cards.size()) && found < 0; ++k)
    if (free(k)) found = k;
  if (found < 0) return false;
  cards[static_cast<std::size_t>(found)]->AddObstacle(EObstacle::SpreadingLock, 1);
  return true;
}

void Obstacles::RemoveObstacleFromCard(Card& card, float delay) {
  // Both answers are taken before RemoveObstacle, because they describe the card with its obstacle
  // still on.
  bool standalone = card.IsStandaloneObstacle();
  // A face-down card whose spreading lock falls is playable now and shows its face.
  bool freedFaceDown = card.ObstacleType() == EObstacle::SpreadingLock && !card.IsCovered();
  card.RemoveObstacle(true, delay);
  if (freedFaceDown) card.Reveal(false);
  if (!standalone) return;
  // A standalone obstacle has no card to leave behind, so what lies under it is revealed and the
  // whole card goes.
  access.RevealCardsUnder(card);
  access.Vanish(card, 0.1f);
}

void Obstacles::RemoveLocksIfNoKeysRemain() {
  auto& pile = access.TablePile();
  // Each kind of lock looks only for its own kind of key. The answers are taken once, before any
  // lock falls, and hold for the whole pass.
  bool spreadingKey = !TableWith(pile, EObstacle::SpreadingKey).empty();
  bool multiKey = !TableWith(pile, EObstacle::MultiKey).empty();
  bool singleKey = !TableWith(pile, EObstacle::SingleKey).empty();
  float delay = 0.1f, step = 0.1f;
  // A copy, because removing a standalone obstacle makes its card vanish and may change the pile
  // during the walk. It runs from the end of the pile to its start.
  std::vector<Card*> cards(pile.Cards().rbegin(), pile.Cards().rend());
  for (Card* c : cards) {
    auto kind = c->ObstacleType();
    bool unlocked = (kind == EObstacle::SpreadingLock && !spreadingKey) ||
                    (kind == EObstacle::MultiLocks && !multiKey) || (kind == EObstacle::SingleLocks && !singleKey);
    if (!unlocked) continue;
    RemoveObstacleFromCard(*c, delay);
    // The locks fall in a quickening row: the delays run 0.1, 0.4, 0.69, 0.97, with the gap
    // shrinking by 0.01 each time until step drops below 0.03.
    delay += step + 0.2f;
    if (step >= 0.03f) step -= 0.01f;
  }
}

// The mirror of RemoveLocksIfNoKeysRemain: keys with no lock of their kind left go at an even
// pace, after 0.1, 0.3, 0.5 s and so on. It also walks a reversed copy, since standalone keys
// vanish from the table.
void Obstacles::RemoveKeysIfNoLocksRemain() {
  auto& pile = access.TablePile();
  bool spreadingLock = !TableWith(pile, EObstacle::SpreadingLock).empty();
  bool multiLocks = !TableWith(pile, EObstacle::MultiLocks).empty();
  bool singleLocks = !TableWith(pile, EObstacle::SingleLocks).empty();
  float delay = 0.1f;
  std::vector<Card*> cards(pile.Cards().rbegin(), pile.Cards().rend());
  for (Card* c : cards) {
    auto kind = c->ObstacleType();
    if ((kind == EObstacle::SingleKey && !singleLocks) || (kind == EObstacle::MultiKey && !multiLocks) ||
        (kind == EObstacle::SpreadingKey && !spreadingLock)) {
      RemoveObstacleFromCard(*c, delay);
      delay += 0.2f;
    }
  }
}

// The locks fall one after another, each after its own short wait, while the freed cards turn up at once.
void Obstacles::RemoveSpreadingLocksFromAllCards() {
  constexpr float kMaxWait = 0.3f, kGrow = 1.2f, kFall = 0.5f, kGone = 1;
  for (Card* c : TableWith(access.TablePile(), EObstacle::SpreadingLock)) {
    // Read before the obstacle is detached, and acted on even when there was no lock picture to
    // detach.
    bool faceDown = !c->IsCovered();
    if (Object* lock = c->DetachObstacle()) {
      float wait = access.Rand().Range(0.0f, kMaxWait);
      TweenPool().Scale(*lock, glm::vec3(kGrow), kFall).Delay(wait);
      FadeAll(*lock, kFall, wait);
      // The longest wait plus the fall is 0.3 + 0.5 = 0.8 s, so every lock has faded before it is
      // destroyed at 1 s.
      Destroy(*lock, kGone);
    }
    if (faceDown) c->Reveal(false);
  }
}

// Flies the top waste card onto the obstacle card, which shakes when it lands; with an empty waste
// nothing happens. The eaten card goes after 1.7 s, later than the 1.3 s MatchObstacle waits for
// the meal.
void Obstacles::SendTopCardFromHolderToHazard(Card& card) {
  Card* eaten = access.WasteTop();
  if (!eaten) return;
  access.Vanish(*eaten, kEatenGone);
  eaten->SetSortingOrder(access.TopSortingOrder() + 500);
  bool joker = eaten->Rank() == CardBase::ERank::Joker;
  // The callback runs at the end of the flight, when either object may be gone, so it holds Refs
  // and tests them.
  Ref<Card> eater = card;
  Ref<Object> meal = eaten->object();
  eaten->FlyToOtherCard(card.object().transform().WorldPosition(), [eater, meal, joker] {
    if (eater) eater->Shake(false);
    if (joker && meal) FadeAll(*meal, 0.5f);
  });
  access.CheckShadows(0, true);
}

// Takes the deck's top card; with no card there it does nothing.
void Obstacles::DestroyRandomCardOnDeck() {
  Card* card = access.DeckTop();
  if (!card) return;
  // The 2.5 s match Crumble's delay of 0.5 plus its fade of 2, so the card goes when it has faded
  // out. Changing one calls for changing the other.
  access.Vanish(*card, 2.5f);
  card->DropFromDeck(nullptr);
  Crumble(card->object(), {"back", "shadow"});
}

// Plays a matching press on an obstacle card from start to end. Outside Ready the press is
// dropped, and the state set next keeps a second press out until the sequence is over.
Routine Obstacles::MatchObstacle(Ref<Card> ref) {
  if (access.State() != EState::Ready) co_return;
  access.SetState(EState::Obstacle);
  // The top waste card may still be flying in from the last move; it has to come to rest before it
  // can be sent off as the meal.
  co_await Until([this] {
    Card* top = access.WasteTop();
    return !top || !top->IsTweening();
  });
  Card* card = ref.Get();
  // The card may have left the table during the wait. The state must be given back here, or play
  // would stay locked.
  if (!card || card->State() != CardBase::EState::Table) {
    access.SetState(EState::Ready);
    co_return;
  }
  auto kind = card->ObstacleType();
  // Counted kinds take several presses: a counter of 2 goes to 1 and the waste card stays, while 1
  // goes to 0 and the waste card is eaten. The other kinds eat at the first press.
  bool counted = kind == EObstacle::FreezeLock || kind == EObstacle::CyclingLock || kind == EObstacle::CyclingReverse ||
                 kind == EObstacle::Terminator;
  if (counted && card->obstacleCounter > 0) --card->obstacleCounter;
  access.ClearUndo();
  bool eats = !counted || card->obstacleCounter <= 0;
  if (eats) {
    SendTopCardFromHolderToHazard(*card);
    // A Terminator leaves the game at once; what lay under it turns up once it has crumbled away.
    std::vector<Ref<Card>> under;
    if (kind == EObstacle::Terminator) {
      // Gathered while the Terminator still lies on the table, and kept as Refs because the 1.3 s
      // wait comes before they are turned up.
      for (Card* c : access.CardsUnder(*card)) under.emplace_back(*c);
      Crumble(card->object(), {"front", "shadow"});
      access.Vanish(*card, kTerminatorGone);
    }
    co_await Seconds(kEatTime);
    for (Ref<Card>& c : under)
      if (c && c->State() == CardBase::EState::Table) c->Reveal(false);
    if (kind == EObstacle::FreezeLock || kind == EObstacle::Rotten) access.Host().PlaySound("ice_removed");
  }
  // Looked up afresh, since the card pointer from before the wait may no longer hold.
  if (Card* c = ref.Get(); c && c->State() == CardBase::EState::Table) {
    if (Object* o = c->DetachObstacle()) {
      if (Object* burst = o->Find("remove_particle")) burst->SetActive(true);
      TweenPool().Scale(*o, glm::vec3(1.4f), kObstacleFade).Ease(Ease::OutSine);
      FadeAll(*o, kObstacleFade);
      Destroy(*o, kAfterObstacle);
    }
  }
  // The press counts as a move, so the obstacles take their turn now. The state is still Obstacle,
  // so deck losses and spawns started here are judged only after Ready returns below.
  HandleObstacleCardsNextMoveAction();
  co_await Seconds(kAfterObstacle);
  access.SetState(EState::Ready);
  access.AlignDeck();
  access.Judge();
  // An empty waste gives nothing to match against, so a card is drawn for the player. Ready is
  // tested again because the judgement may have changed the state; clearing the undo keeps this
  // draw from being taken back.
  if (!access.Deck().Empty() && access.Waste().Empty() && access.State() == EState::Ready) {
    access.Draw();
    access.ClearUndo();
  }
}

void Obstacles::CollectRevealedPowerups() {
  // Collected first and started afterwards, because CollectPowerup takes its card off the table
  // and could upset a walk over the pile.
  std::vector<Card*> found;
  for (Card* c : access.TablePile().Cards())
    if (!c->IsCovered() && c->HasPowerup()) found.push_back(c);
  for (Card* c : found) access.StartRoutine(CollectPowerup(*c));
}

void Obstacles::CollectRevealedStandaloneKeys() {
  // Handles at most one key per call: the first uncovered standalone one ends the walk, either by
  // its tutorial step or by its collection. Further keys need another call.
  for (Card* c : access.TablePile().Cards()) {
    if (!c->IsStandaloneObstacle() || c->IsCovered()) continue;
    bool spreading = c->ObstacleType() == EObstacle::SpreadingKey;
    Log::Info("CollectRevealedStandaloneObstacles: {}", spreading ? "SpreadingKey" : "SingleKey");
    auto tutorial = spreading ? ETutorial::SpreadingLock : ETutorial::SingleLock;
    auto step = spreading ? TutorialBase::EStep::SpreadingLock_2 : TutorialBase::EStep::SingleLock_2;
    bool taught = access.Host().IsTutorialCompleted(tutorial) || access.Host().CurrentTutorialStep() == step;
    // An untaught key waits for its tutorial step. When no tutorial can run, the step reports
    // false and the key is collected at once.
    if (!taught && access.Host().RunTutorialStep(step)) return;
    if (spreading) {
      access.StartRoutine(RemoveSpreadingKey(*c));
    } else {
      access.Host().PlaySound("single_lock");
      access.StartRoutine(RemoveKeyObstacle(*c));
    }
    return;
  }
}

Routine Obstacles::CollectPowerup(Ref<Card> ref) {
  Card* card = ref.Get();
  // The collecting flag keeps a second routine from taking the same card, should it be found again
  // while the first one waits.
  if (!card || card->collecting) co_return;
  card->collecting = true;
  // Kind and count are copied now, since the card may be gone after the wait and the kind is still
  // needed later.
  auto type = card->PowerupType();
  int count = card->powerupCounter;
  ++access.PendingEffects();
  access.SetState(type == CardBase::EPowerup::Deck ? EState::DeckRestoring : EState::Powerup);
  co_await Seconds(kPowerupWait);
  card = ref.Get();
  if (card && card->State() == CardBase::EState::Table) {
    access.Host().PlaySound("powerup");
    glm::vec3 at = card->object().transform().WorldPosition();
    access.RevealCardsUnder(*card);
    // The picture is detached before the card vanishes, so that it can go on flying without its
    // card.
    Object* flying = card->DetachPowerup();
    access.Vanish(*card, 0);
    if (flying) {
      // It rises to the middle of the screen over every card, hands out its cards there and spins away.
      auto& group = flying->Add<SortingGroup>();
      group.layer = Layer::Cards;
      group.order = access.TopSortingOrder();
      TweenPool().Move(*flying, glm::vec3(0, 0, at.z), 0.4f).Ease(Ease::InOutSine);
      TweenPool().Scale(*flying, glm::vec3(1.2f), 0.4f);
      TweenPool().Rotate(*flying, glm::vec3(0), 0.4f).Ease(Ease::InOutSine);
    }
    co_await Seconds(0.5f);
    if (type == CardBase::EPowerup::Deck) {
      // One card goes to the deck every 0.3 s, so a count of 5 takes 1.5 s. With each card the
      // picture jumps to 1.5 and shrinks back to 1.2.
      for (int i = 0; i < count; ++i) {
        access.FlyRandomCardToDeck(flying ? flying->transform().WorldPosition() : glm::vec3(0));
        access.AlignDeck();
        if (flying) {
          flying->transform().SetLocalScale(glm::vec3(1.5f));
          TweenPool().Scale(*flying, glm::vec3(1.2f), kPowerupStep);
        }
        co_await Seconds(kPowerupStep);
      }
    }
    if (flying) {
      if (type == CardBase::EPowerup::Deck) FadeAll(*flying, 0.4f);
      TweenPool().Scale(*flying, glm::vec3(0), 0.5f).Ease(Ease::InSine);
      TweenPool().Rotate(*flying, glm::vec3(0, 0, 180), 0.5f).Ease(Ease::InSine);
      Destroy(*flying, 0.5f);
    }
  }
  // Reached whether or not the card was still there after the wait, so the count and the state are
  // restored on both paths.
  --access.PendingEffects();
  access.SetState(EState::Ready);
  access.Judge();
  if (!access.Deck().Empty() && access.Waste().Empty() && access.State() == EState::Ready) {
    co_await Seconds(kPowerupWait);
    access.Draw();
    access.ClearUndo();
  }
}

Routine Obstacles::RemoveKeyObstacle(Ref<Card> ref) { return CollectKey(std::move(ref), false); }
Routine Obstacles::RemoveSpreadingKey(Ref<Card> ref) { return CollectKey(std::move(ref), true); }

// Waits for free play, then takes the key; a card that has gone meanwhile is skipped, and the state
// given back all the same.
Routine Obstacles::CollectKey(Ref<Card> ref, bool spreading) {
  if (!ref || ref->collecting) co_return;
  ref->collecting = true;
  // Counted before the wait for free play, so the key is known to be in progress while it polls
  // every half second. The ending also stops the polling, and then the key is left where it is.
  ++access.PendingEffects();
  while (access.State() != EState::Ready && !access.IsEnding()) co_await Seconds(kKeyPoll);
  Card* card = ref.Get();
  if (card && card->State() == CardBase::EState::Table && !access.IsEnding()) {
    access.SetState(EState::Obstacle);
    if (!spreading) {
      RemoveObstacleFromCard(*card, 0);
    } else {
      access.Host().PlaySound("key_taken");
      // The key's picture is taken off first and flies by itself while its card vanishes at once.
      if (Object* key = card->DetachObstacle()) FlySpreadingKeyAway(*key);
      access.RevealCardsUnder(*card);
      access.Vanish(*card, 0);
    }
    co_await Seconds(kKeyHold);
    // A spreading key frees every spreading lock, even if other such keys remain. A plain key
    // leaves it to the check below: with two SingleKeys on the table the first opens no
    // SingleLocks, the last opens all.
    if (spreading) RemoveSpreadingLocksFromAllCards();
    access.SetState(EState::Ready);
    if (!spreading) RemoveLocksIfNoKeysRemain();
  }
  --access.PendingEffects();
  access.Judge();
}

// Above the cards, the key rises to the middle of the screen, straightening up, and there bursts: it
// grows and fades as a whole.
void Obstacles::FlySpreadingKeyAway(Object& key) {
  constexpr float kFlight = 0.4f, kFlightScale = 1.3f, kBurst = 0.5f, kBurstScale = 2.5f;
  obstacle_effects::RaiseAboveCards(key);
  TweenPool().Scale(key, glm::vec3(kFlightScale), kFlight);
  TweenPool().Rotate(key, glm::vec3(0), kFlight).Ease(Ease::InOutSine);
  // The burst starts 0.4 s later, when the key may already have been destroyed, so the callback
  // tests a Ref.
  Ref<Object> ref = key;
  TweenPool()
      .Move(key, glm::vec3(0, 0, key.transform().WorldPosition().z), kFlight)
      .Ease(Ease::InOutSine)
      .OnComplete([ref] {
        if (!ref) return;
        TweenPool().Scale(*ref, glm::vec3(kBurstScale), kBurst);
        FadeAll(*ref, kBurst);
        Destroy(*ref, kBurst);
      });
}

int Obstacles::GetFirstFreeSpawnIndex() const {
  const LayoutData* layout = access.Layout();
  if (!layout) return -1;
  for (std::size_t i = 0; i < layout->spawningPoints.size(); ++i) {
    auto& point = layout->spawningPoints[i];
    // Points are stored in hundredths of a table unit, so an x of 250 stands at 2.5.
    float x = static_cast<float>(point.x) / 100, y = static_cast<float>(point.y) / 100;
    bool taken = false;
    for (Card* c : access.TablePile().Cards()) {
      // Resting places are compared, not current ones, so a card still on its way already holds
      // its point. The angle must agree within 5 degrees: a point at 358 and a card at 2 differ by
      // 4, so the point is taken.
      auto rest = c->RestPosition();
      if (SameFloat(rest.x, x) && SameFloat(rest.y, y) &&
          std::abs(AngleBetween(static_cast<float>(point.angle), c->RestAngle())) < kSpawnAngle)
        taken = true;
    }
    if (!taken) return static_cast<int>(i);
  }
  return -1;
}

// A new card flies from the Spawner to the first free spawning point. Once the level is won or over
// nothing more spawns, and a Spawner gone meanwhile gives the lock back.
Routine Obstacles::SpawnNextCard(Ref<Card> source) {
  while (!readyForNextSpawn) co_await Seconds(kSpawnPoll);
  if (access.IsEnding() || !source) co_return;
  // No wait stands between the end of the polling and this claim, so two waiting Spawners can't
  // both go on. Each exit from here must set the flag again, or no Spawner would send another
  // card.
  readyForNextSpawn = false;
  int index = GetFirstFreeSpawnIndex();
  if (index < 0) {
    // Makes HandleObstacleCardsNextMoveAction try again on the next turn instead of after a full
    // countdown.
    source->spawnCardSkipped = true;
    readyForNextSpawn = true;
    co_return;
  }
  auto& point = access.Layout()->spawningPoints[static_cast<std::size_t>(index)];
  glm::vec3 target(static_cast<float>(point.x) / 100, static_cast<float>(point.y) / 100, 0);
  co_await Seconds(kSpawnWait);
  // Tested again after the pause, because the Spawner or the level may have ended during it.
  if (!source || access.IsEnding()) {
    readyForNextSpawn = true;
    co_return;
  }
  source->Shake(false);
  Card& card = access.PullNewRandomCard();
  access.AddToTable(card, target.x, target.y, static_cast<float>(point.angle));
  card.SetSortingOrder(access.TopSortingOrder());
  card.isCardSpawned = true;
  card.KickSpawnedCardFrom(source->object().transform().WorldPosition());
  ++pendingActions;
  co_await Seconds(kSpawnRest);
  // The next Spawner may go as soon as the card has had its 0.8 s, without waiting for free play;
  // pendingActions stays raised until this spawn is judged.
  readyForNextSpawn = true;
  co_await Until([this] { return access.State() == EState::Ready || access.IsEnding(); });
  access.Judge();
  --pendingActions;
}

}  // namespace ambrel
