/*
 * Carries tokens from the generator to cards and on to the panel. LevelStart and MeterPaidOut
 * choose among the suitable cards and run GenerateTokens, which marks each picked card with
 * isTarget and flies a token to it. When the flight ends the mark is cleared, and DockWhenStill
 * gives the token to the card or, if the card has left the table, to the panel. Changes in the
 * table pile also slide the generator in or out, depending on whether a suitable card is left.
 * LevelStart and GenerateTokens read levelEnd unchecked, so Enabled() must hold before they run.
 */
#include "table_effects/small_event_tokens.h"

#include <algorithm>
#include <functional>

#include "app/asset_references.h"
#include "app/dashboard_controller.h"
#include "app/tween_ex.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "level_end/level_end.h"
#include "rewards/collectables_container.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/table.h"
#include "table/table_access.h"

namespace ambrel {

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

using EObstacle = CardBase::EObstacle;
constexpr const char* kInfoGroup = "$left_small_event_info";
constexpr float kGeneratorIn = 4.75f, kGeneratorOut = 6, kSlide = 0.5f, kAfterSlide = 0.5f;
constexpr float kGlowTurn = 100, kGlowSeconds = 5, kBadgeOff = 0.5f;
// A new token starts each 0.25 seconds while a flight takes 0.75, so the fourth leaves as the
// first lands.
constexpr float kGrow = 0.25f, kTokenScale = 0.8f, kFlight = 0.75f, kPull = 3, kNext = 0.25f, kAfterAll = 1.0f;
constexpr float kIconBump = 1.25f, kIconBumpTime = 0.1f, kParticleGrow = 1.5f, kParticleFade = 0.5f;
constexpr int kTokenOrder = 1000;

// The world point where a token sits on the card: the dock offset is turned with the card and
// added to its position, so a tilted card gets its token at the tilted spot. The local named
// angles holds that turned offset.
glm::vec3 DockOn(const Card& card) {
  const auto& t = card.object().transform();
  glm::vec3 angles = t.WorldRotation() * Card::kTokenDock;
  return t.WorldPosition() + angles;
}

}  // namespace

bool SmallEventTokens::Enabled() const { return levelEnd && levelEnd->events.isSmallEventEnabled; }

CollectablesContainer* SmallEventTokens::Panel() const { return levelEnd ? levelEnd->collectables.Get() : nullptr; }

// A missing generator counts as still, so the wait in LevelStart ends at once without one.
bool SmallEventTokens::Moving() const {
  Object* g = tokenGenerator.Get();
  return g && Engine::Current().tweens().IsTweening(*g);
}

// Keeps the order of the input. The isTarget test leaves out cards that a token is already flying
// to, and those the snowman is aiming at.
std::vector<Card*> SmallEventTokens::FindSuitableCardsForTokens(const std::vector<Card*>& availableCards) const {
  std::vector<Card*> out;
  for (Card* c : availableCards)
    if (!c->HasToken() && c->ObstacleType() != EObstacle::SpreadingKey && c->ObstacleType() != EObstacle::SingleKey &&
        c->PowerupType() != CardBase::EPowerup::Deck && !c->isTarget)
      out.push_back(c);
  return out;
}

void SmallEventTokens::ShowTokenGenerator() {
  if (Object* g = tokenGenerator.Get())
    TweenEx::MoveLocalX(*g, kGeneratorIn, kGeneratorOut, kSlide).Ease(Ease::OutBack);
}

void SmallEventTokens::HideTokenGenerator(std::function<void()> onComplete) {
  Object* g = tokenGenerator.Get();
  if (!g) return;
  TweenEx::MoveLocalX(*g, kGeneratorOut, kGeneratorIn, kSlide).Ease(Ease::InBack).OnComplete(std::move(onComplete));
}

// Acts only when the generator's visibility disagrees with the table: hidden with a suitable card
// left, it slides in; shown with none left, it slides out. A change during a slide is ignored;
// GenerateTokens calls this again at its end.
void SmallEventTokens::OnAvailableCardsForTokensChange() {
  Object* g = tokenGenerator.Get();
  if (!g || Moving()) return;
  bool any = !FindSuitableCardsForTokens(access.TablePile().Cards()).empty();
  if (any && !g->ActiveSelf()) {
    g->SetActive(true);
    ShowTokenGenerator();
  } else if (!any && g->ActiveSelf()) {
    Ref<Object> ref = *g;
    // Switched off only after the slide out, which would not be seen otherwise. The Ref covers a
    // generator destroyed in that half second.
    HideTokenGenerator([ref] {
      if (Object* o = ref.Get()) o->SetActive(false);
    });
  }
}

Routine SmallEventTokens::LevelStart() {
  // Kept so that the table can go back to it once the tokens are placed.
  ELevelState state = access.State();
  access.SetState(ELevelState::AttachTokens);
  const std::string& atlas = levelEnd->events.smallEventAtlasAssetName;
  if (Object* badge = smallEventInfoIcon.Get()) {
    badge->SetActive(true);
    if (auto* ref = badge->GetInChildren<ABSpriteReference>()) ref->Set(atlas, "icon_dashboard");
    // The two glows turn in opposite directions, 100 degrees in 5 seconds each.
    for (auto [glow, turn] : {std::pair{"glow1", kGlowTurn}, {"glow2", -kGlowTurn}})
      if (Object* g = badge->Find(glow)) Tw().TurnBy(*g, {0, 0, turn}, kGlowSeconds);
  }
  if (DashboardController* groups = access.Groups()) groups->ShowUIComponents({kInfoGroup});
  tableChanged = access.TablePile().OnQuantityChange.Subscribe([this] { OnAvailableCardsForTokensChange(); });
  if (Object* g = tokenGenerator.Get()) {
    g->SetActive(true);
    if (Object* icon = g->Find("icon"))
      if (auto* ref = icon->Get<ABSpriteReference>()) ref->Set(atlas, "token");
    ShowTokenGenerator();
  }
  co_await Until([this] { return !Moving(); });
  co_await Seconds(kAfterSlide);
  std::vector<Card*> suitable = FindSuitableCardsForTokens(access.TablePile().Cards());
  // All or nothing: with four suitable cards no token is dropped at the start, whereas
  // MeterPaidOut makes do with fewer than its three.
  if (static_cast<int>(suitable.size()) >= kStartTokens) co_await GenerateTokens(suitable, kStartTokens);
  if (DashboardController* groups = access.Groups()) groups->HideUIComponents({kInfoGroup});
  if (Object* badge = smallEventInfoIcon.Get()) {
    Ref<Object> ref = *badge;
    Tw().Call(*badge, kBadgeOff, [ref] {
      if (Object* b = ref.Get()) b->SetActive(false);
    });
  }
  // A level that began to end during the waits keeps its ending state. If the saved state was
  // already AttachTokens, going back to it would leave the table there, so Ready is set.
  if (!access.IsEnding()) access.SetState(state == ELevelState::AttachTokens ? ELevelState::Ready : state);
}

void SmallEventTokens::MeterPaidOut() {
  Object* g = tokenGenerator.Get();
  if (!Enabled() || !g || !g->ActiveSelf()) return;
  std::vector<Card*> suitable = FindSuitableCardsForTokens(access.TablePile().Cards());
  if (suitable.empty()) return;
  // Two suitable cards get two tokens, five get three.
  int n = std::min(static_cast<int>(suitable.size()), kStreakTokens);
  access.StartRoutine(GenerateTokens(std::move(suitable), n));
}

// Works in three passes: pick and mark the cards, make all the tokens, then launch them one after
// another. The checks for icon and template come before the first mark, so an early return leaves
// no card marked.
Routine SmallEventTokens::GenerateTokens(std::vector<Card*> suitableCards, int tokensQuantity) {
  Object* generator = tokenGenerator.Get();
  Object* icon = generator ? generator->Find("icon") : nullptr;
  if (!icon || !flyingItemWithTrailPrefab) co_return;
  std::vector<Ref<Card>> picked;
  for (int i = 0; i < tokensQuantity && !suitableCards.empty(); ++i) {
    int pick = access.Rand().Range(0, static_cast<int>(suitableCards.size()) - 1);
    Card* card = suitableCards[static_cast<std::size_t>(pick)];
    // Taken out of the list so that no card is drawn twice in one batch.
    suitableCards.erase(suitableCards.begin() + pick);
    // Marked at once, before the flights, so that another batch started meanwhile passes this card
    // over.
    card->isTarget = true;
    picked.emplace_back(*card);
  }
  const std::string& atlas = levelEnd->events.smallEventAtlasAssetName;
  std::vector<Ref<Object>> tokens;
  for (std::size_t i = 0; i < picked.size(); ++i) {
    Object& token = Instantiate(*flyingItemWithTrailPrefab);
    token.SetName("token");
    token.SetActive(true);
    token.transform().SetWorldPosition(icon->transform().WorldPosition());
    // Waiting tokens sit on the icon at scale zero, unseen until their own launch makes them grow.
    token.transform().SetLocalScale(glm::vec3(0));
    if (auto* ref = token.GetInChildren<ABSpriteReference>()) ref->Set(atlas, "token");
    for (Renderable* r : token.GetAllInChildren<Renderable>()) {
      r->layer = Layer::Cards;
      r->order = kTokenOrder;
    }
    tokens.emplace_back(token);
  }
  for (std::size_t i = 0; i < picked.size(); ++i) {
    Card* card = picked[i].Get();
    Object* token = tokens[i].Get();
    if (!card || !token) continue;
    // Both ends are read at launch, since a card may have moved while earlier tokens were leaving.
    glm::vec3 s = icon->transform().WorldPosition(), t = DockOn(*card);
    float sign = access.Rand().Range(0, 1) == 0 ? -1.0f : 1.0f;
    Tw().Scale(*token, glm::vec3(kTokenScale), kGrow);
    // The middle control point lies 3 units above or below the dock, at random: for a dock at y 1
    // it is at y 4 or y -2, which bends the path up or down.
    Tw().Bezier(*token, s, t + glm::vec3(0, kPull * sign, 0), t, kFlight).Ease(Ease::OutSine);
    Tw().Rotate(*token, card->object().transform().LocalEulerAngles(), kFlight);
    TokenParticle(*token, kFlight);
    AttachTokenToCardAtDocking(*card, *token, kFlight);
    if (Object* i2 = generator->Find("icon")) TweenEx::Scale(*i2, glm::vec3(kIconBump), glm::vec3(1), kIconBumpTime);
    co_await Seconds(kNext);
  }
  // The last token has 0.25 + 1 = 1.25 seconds for its 0.75 second flight, so it has landed before
  // the generator is checked again.
  co_await Seconds(kAfterAll);
  OnAvailableCardsForTokensChange();
}

// A card that left the table while its token flew (a magnet drew it to the waste) gives it to the panel.
void SmallEventTokens::AttachTokenToCardAtDocking(Card& card, Object& token, float time) {
  Ref<Card> cardRef = card;
  Ref<Object> tokenRef = token;
  // Refs are held because card and token can both be destroyed during the flight; without the
  // token there is nothing to dock.
  Tw().Call(token, time, [this, cardRef, tokenRef] {
    Card* c = cardRef.Get();
    Object* t = tokenRef.Get();
    if (!t) return;
    if (c) c->isTarget = false;
    access.StartRoutine(DockWhenStill(cardRef, tokenRef));
  });
}

// Taken in the same frame when the card is still: a card matched before the token sat on it would carry it
// onto the waste pile.
Routine SmallEventTokens::DockWhenStill(Ref<Card> card, Ref<Object> token) {
  // A destroyed card also ends this wait, and its token then goes to the panel below.
  if (card && card->IsRevealing()) co_await Until([card] { return !card || !card->IsRevealing(); });
  Object* t = token.Get();
  if (!t) co_return;
  if (!card || !access.TablePile().Contains(card.Get())) {
    SendTokenToContainer(*t);
    co_return;
  }
  card->TakeToken(*t);
}

// After the given time a copy of the token swells and fades over it. World position and full world
// scale are copied so that it starts exactly over a token that hangs on a scaled parent. The copy
// is destroyed 1.5 seconds later, a second after it has faded.
void SmallEventTokens::TokenParticle(Object& token, float time) {
  Ref<Object> ref = token;
  Tw().Call(token, time, [ref] {
    Object* t = ref.Get();
    if (!t) return;
    Object& copy = Instantiate(*t);
    copy.SetName("token_particle");
    copy.transform().SetWorldPosition(t->transform().WorldPosition());
    copy.transform().SetLocalScale(t->transform().LossyScale());
    Tw().Scale(copy, glm::vec3(kParticleGrow), kParticleFade);
    TweenEx::AlphaTree(copy, 1, 0, kParticleFade);
    Destroy(copy, kParticleFade + 1);
  });
}

// Ends the token's time on the table: the panel takes it, or it is destroyed when there is no
// panel.
void SmallEventTokens::SendTokenToContainer(Object& token) {
  for (Renderable* r : token.GetAllInChildren<Renderable>()) r->order = kTokenOrder;
  TokenParticle(token, 0);
  if (CollectablesContainer* panel = Panel())
    panel->GrabSmallToken(token);
  else
    Destroy(token);
}

void SmallEventTokens::HandOverToken(Card& card) {
  // Cards without a token pass through here too, as the hooks call this for each matched or
  // knocked-off card.
  if (Object* token = card.DetachToken()) SendTokenToContainer(*token);
}

// Fades from 1 - alpha to alpha, so it is meant for the two ends: 0 fades out from full, 1 fades
// in from nothing.
void SmallEventTokens::FadeGenerator(float alpha, float time, float delay) {
  Object* g = tokenGenerator.Get();
  if (!g || !Enabled()) return;
  Ref<Object> ref = *g;
  Tw().Call(*g, delay, [ref, alpha, time] {
    if (Object* o = ref.Get()) TweenEx::AlphaTree(*o, 1 - alpha, alpha, time);
  });
}

}  // namespace ambrel
