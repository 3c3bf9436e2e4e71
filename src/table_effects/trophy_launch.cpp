/*
 * Plays the active trophy's effect at the start of a level, with a routine picked by the trophy
 * id. A routine shows the figure, waits in step with tweens that run by themselves, and hands out
 * jokers, cards, coins or hints on the way. Figures may go during a wait, so they are asked for
 * anew or held by Ref. The level's state is set aside during the run and put back unless the level
 * is ending. The joker flights outlast their routines, so the meter and the TrophyFigure they
 * point to must live on until the landing.
 */
#include "table_effects/trophy_launch.h"

#include <algorithm>
#include <vector>

#include "app/asset_references.h"
#include "app/sound_controller.h"
#include "app/tween_ex.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "engine/renderable.h"
#include "state/game_data.h"
#include "table/bonus_meter.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/level_host.h"
#include "table/level_summary.h"
#include "table/table.h"
#include "table/table_access.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

constexpr const char* kMeterJoker = "$top_streak_meter/streak_meter/joker";
constexpr float kStartWait = 0.5f;
// The joker trophies.
constexpr float kJokerGrow = 0.5f, kJokerScale = 1.5f, kJokerFade = 1.25f, kJokerBack = 0.75f, kJokerBackDelay = 0.25f;
constexpr float kJokerFlight = 1.0f, kJokerSmall = 0.5f, kRiseWait = 1.25f, kRise = 1.55f, kRiseTime = 1.0f;
constexpr float kRiseRest = 0.25f, kShrink = 0.5f;
constexpr glm::vec3 kJokerPull{3, 2, 0}, kJokerPush{7.5f, 0, 0};
// Spring and the barbecue.
constexpr float kSpringGrow = 1.0f, kSpringShown = 1.25f, kSpringFrom = 0.9f, kPulseMin = 0.25f, kPulseMax = 0.5f;
constexpr float kSpringFade = 1.0f, kBiteGrow = 0.5f, kBite = 0.33f, kBiteTilt = 5, kBarbecueEnd = 0.5f;
constexpr int kBites = 4, kBiteVolumeMin = 2, kBiteVolumeMax = 4;
// The clearing trophies.
constexpr float kClearStart = 0.3f, kClearShown = 0.85f, kClearStep = 0.35f, kUnderWaste = 0.3f, kWasteZ = 14.99f;
constexpr int kSortingLift = 20;
// Thanksgiving and the hints.
constexpr float kCoinFlight = 1.5f, kThanksgivingEnd = 1.5f;
constexpr float kHintGrow = 0.5f, kHintScale = 1.25f, kShade = 0.6f, kHintShown = 1.0f, kHintShrink = 0.4f;
constexpr float kShadeOut = 0.5f, kGlowScale = 10, kGlowIn = 0.3f, kGlowPeak = 0.5f, kGlowOut = 0.2f;
constexpr int kCoinShare = 5;

// The object's own particle system goes before one among its children.
ParticleSystem* ParticlesOf(Object& o) {
  if (auto* p = o.Get<ParticleSystem>()) return p;
  return o.GetInChildren<ParticleSystem>();
}

void Play(const TableAccess& access, const std::string& sound, float volume = 1) {
  access.Host().PlaySoundInTime(sound, volume, 0);
}

}  // namespace

// The list has to match the branches of CheckAndLaunchTrophies: an id missing here reports no
// effect, even if a routine for it exists. The snowman counts just when its callback has been set.
bool TrophyLaunch::HasStartEffect() const {
  static constexpr const char* kAtStart[] = {"fools_day",       "halloween",    "back_to_school", "spring",
                                             "family_barbecue", "bicycle_trip", "autumn_walk",    "thanksgiving",
                                             "camping_trip",    "ski_resort"};
  const std::string& id = trophy.TrophyId();
  if (id == "snowman_time" && executeSnowman) return true;
  return std::any_of(std::begin(kAtStart), std::end(kAtStart), [&](const char* t) { return id == t; });
}

// AwardAction holds for the whole run, and the state found at the start comes back at the end. A
// level that began to end meanwhile keeps its own state. An id without a branch passes straight
// through.
Routine TrophyLaunch::CheckAndLaunchTrophies() {
  ELevelState remembered = access.State();
  access.SetState(ELevelState::AwardAction);
  const std::string id = trophy.TrophyId();
  if (id == "fools_day" || id == "halloween") co_await ExecuteFoolsDay();
  if (id == "back_to_school") co_await ExecuteBackToSchool();
  if (id == "spring") co_await ExecuteSpring();
  if (id == "family_barbecue") co_await ExecuteFamilyBarbecue();
  if (id == "bicycle_trip") co_await ExecuteBikeHorn();
  if (id == "autumn_walk") co_await ExecuteAutumnWalk();
  if (id == "thanksgiving") co_await ExecuteThanksgiving();
  if (id == "camping_trip" || id == "ski_resort") co_await ExecuteCampingTrip();
  if (id == "snowman_time" && executeSnowman) co_await executeSnowman();
  if (!access.IsEnding()) access.SetState(remembered);
}

// Gives the flight target of the joker trophies, or the world origin when the screen has no such
// object.
glm::vec3 TrophyLaunch::MeterJoker() const {
  Object* joker = access.ScreenObject(kMeterJoker);
  return joker ? joker->transform().WorldPosition() : glm::vec3(0);
}

// The figure turns into a joker that flies into the meter; the joker counts once it lands.
Routine TrophyLaunch::ExecuteFoolsDay() {
  // By the clock: 0.5 s wait, 0.5 s growing, 1.25 s fading, so the picture is swapped at 2.25 s
  // and the routine returns there. The flight starts at 3 s and lands at 4 s, driven by tweens
  // alone.
  co_await Seconds(kStartWait);
  Object* figure = trophy.Figure();
  trophy.Show();
  if (figure) TweenEx::Scale(*figure, glm::vec3(0), glm::vec3(kJokerScale), kJokerGrow).Ease(Ease::OutBack);
  co_await Seconds(kJokerGrow);
  if (figure = trophy.Figure(); figure) TweenEx::Alpha(*figure, 1, 0, kJokerFade);
  co_await Seconds(kJokerFade);
  figure = trophy.Figure();
  BonusMeter* meter = &access.Meter();
  // Without a figure there is nothing to fly, but the joker is still granted, at once.
  if (!figure) {
    meter->AddJokers(1);
    co_return;
  }
  // The swap happens while the figure is faded out, so the change of picture is not seen; the same
  // object then fades in as the joker.
  if (Object* prefab = figure->Find("joker_prefab"))
    if (auto* from = prefab->Get<ABSpriteReference>())
      if (auto* to = figure->Get<ABSpriteReference>()) to->Set(*from);
  glm::vec3 target = MeterJoker();
  TweenEx::Alpha(*figure, 0, 1, kJokerBack).Delay(kJokerBackDelay);
  Ref<Object> ref = *figure;
  TrophyFigure* shown = &trophy;
  Tw().Call(*figure, kJokerBack, [ref, target, meter, shown] {
    Object* f = ref.Get();
    if (!f) return;
    glm::vec3 p = f->transform().WorldPosition();
    // The middle points hang on the start and on the target, so the path bends at both ends
    // however far apart they are. Hide comes on landing, because the figure itself is what flies.
    Tw().Bezier(*f, p + kJokerPull, target + kJokerPush, target, kJokerFlight)
        .Ease(Ease::InCubic)
        .OnComplete([meter, shown] {
          shown->Hide();
          meter->AddJokers(1);
        });
    Tw().Scale(*f, glm::vec3(kJokerSmall), kJokerFlight).Ease(Ease::InQuad);
  });
}

// A joker rises out of the figure and flies to the meter while the figure shrinks away.
Routine TrophyLaunch::ExecuteBackToSchool() {
  co_await Seconds(kStartWait);
  trophy.Show();
  if (Object* figure = trophy.Figure())
    TweenEx::Scale(*figure, glm::vec3(0), glm::vec3(kJokerScale), kJokerGrow).Ease(Ease::OutBack);
  co_await Seconds(kRiseWait);
  Object* figure = trophy.Figure();
  Object* prefab = figure ? figure->Find("joker_prefab") : nullptr;
  BonusMeter* meter = &access.Meter();
  // Covers a missing figure as well as a figure without the prefab: the joker is granted without a
  // flight.
  if (!prefab) {
    meter->AddJokers(1);
    co_return;
  }
  // The copy goes beside the figure, not into it, so it keeps its own scale of 1 while the figure
  // stands at 1.5 and later shrinks to nothing.
  Object& joker = Instantiate(*prefab, figure->Parent());
  Play(access, "back_to_school_joker");
  joker.SetActive(true);
  joker.transform().SetWorldPosition(prefab->transform().WorldPosition());
  joker.transform().SetLocalScale(glm::vec3(1));
  glm::vec3 target = MeterJoker();
  Ref<Object> ref = joker, figureRef = *figure;
  // From here the joker rises for 1 s, rests 0.25 s and flies for 1 s, so it counts 2.25 s after
  // the routine has returned. Each step starts from the end of the one before and checks by Ref
  // that the joker still exists.
  Tw().MoveAxis(joker, Axis::Y, joker.transform().WorldPosition().y + kRise, kRiseTime)
      .Ease(Ease::OutBack)
      .OnComplete([ref, figureRef, target, meter] {
        Object* j = ref.Get();
        if (!j) return;
        Tw().Call(*j, kRiseRest, [ref, figureRef, target, meter] {
          Object* j = ref.Get();
          if (!j) return;
          Tw().Rotate(*j, glm::vec3(0), kJokerFlight);
          if (Object* f = figureRef.Get()) Tw().Scale(*f, glm::vec3(0), kShrink).Ease(Ease::InExpo);
          glm::vec3 p = j->transform().WorldPosition();
          Tw().Bezier(*j, p + kJokerPull, target + kJokerPush, target, kJokerFlight)
              .Ease(Ease::InCubic)
              .OnComplete([ref, meter] {
                if (Object* o = ref.Get()) Destroy(*o);
                meter->AddJokers(1);
              });
          Tw().Scale(*j, glm::vec3(kJokerSmall), kJokerFlight).Ease(Ease::InQuad);
        });
      });
}

Routine TrophyLaunch::ExecuteSpring() {
  co_await Seconds(kStartWait);
  trophy.Show();
  if (Object* figure = trophy.Figure()) {
    // The figure is drawn in the cards' layer, one above the highest order in use, so that it
    // stands over the table.
    for (Renderable* r : figure->GetAllInChildren<Renderable>()) {
      r->layer = Layer::Cards;
      r->order = access.TopSortingOrder() + 1;
    }
    TweenEx::Scale(*figure, glm::vec3(0), glm::vec3(kJokerScale), kSpringGrow).Ease(Ease::OutBack);
    TweenEx::Alpha(*figure, kSpringFrom, 1, kSpringGrow).Ease(Ease::InOutSine);
  }
  co_await Seconds(kSpringShown);
  int cards = GameData::GetTrophyBonusValue("spring", 0);
  // One round takes twice t, so between 0.5 and 1 s; three cards take 1.5 to 3 s. The card leaves
  // when the figure has shrunk to 1, before it swells back to 1.5. The figure is asked for again
  // after the wait, and without one the card flies from the origin.
  for (int i = 0; i < cards; ++i) {
    float t = access.Rand().Range(kPulseMin, kPulseMax);
    Object* figure = trophy.Figure();
    if (figure) TweenEx::Scale(*figure, glm::vec3(kJokerScale), glm::vec3(1), t);
    co_await Seconds(t);
    figure = trophy.Figure();
    access.FlyRandomCardToDeck(figure ? figure->transform().WorldPosition() : glm::vec3(0));
    if (figure) TweenEx::Scale(*figure, glm::vec3(1), glm::vec3(kJokerScale), t);
    co_await Seconds(t);
  }
  if (Object* figure = trophy.Figure()) {
    TrophyFigure* shown = &trophy;
    // The figure is hidden once it has faded, while the routine goes on to Judge without waiting
    // for that.
    TweenEx::Alpha(*figure, 1, 0, kSpringFade).OnComplete([shown] { shown->Hide(); });
  }
  access.Judge();
}

Routine TrophyLaunch::ExecuteFamilyBarbecue() {
  co_await Seconds(kStartWait);
  trophy.Show();
  if (Object* figure = trophy.Figure())
    TweenEx::Scale(*figure, glm::vec3(0), glm::vec3(1), kBiteGrow).Ease(Ease::OutBack);
  co_await Seconds(kBiteGrow);
  co_await Seconds(kStartWait);
  float tilt = kBiteTilt;
  // Bites 1 to 3 switch on the figure's "bite_1" to "bite_3", and the fourth takes the picture
  // away. Cards fly at bites 2 and 4, so two in all, whether there is a figure or not. The tilt
  // runs 5, -5, 5, -5 degrees.
  for (int bite = 1; bite <= kBites; ++bite) {
    Object* figure = trophy.Figure();
    if (figure) {
      ParticleSystem* particles = ParticlesOf(*figure);
      Object* place = figure;
      if (bite < kBites) {
        if (Object* b = figure->Find("bite_" + std::to_string(bite))) {
          b->SetActive(true);
          if (Object* at = b->Find("bite_place")) place = at;
        }
      } else if (auto* picture = figure->Get<ABSpriteReference>()) {
        picture->Unset();  // the last bite eats it all
      }
      if (particles) {
        // The particles burst at the bite's own "bite_place" if it has one, otherwise at the
        // middle of the figure.
        particles->transform().SetWorldPosition(place->transform().WorldPosition());
        particles->Play();
      }
      figure->transform().SetLocalEulerAngles({0, 0, tilt});
    }
    tilt = -tilt;
    Play(access, "bite", static_cast<float>(access.Rand().Range(kBiteVolumeMin, kBiteVolumeMax)));
    if (bite % 2 == 0) access.FlyRandomCardToDeck(figure ? figure->transform().WorldPosition() : glm::vec3(0));
    co_await Seconds(kBite);
  }
  trophy.Hide();
  co_await Seconds(kBarbecueEnd);
  access.Judge();
}

// Open cards without obstacle or power-up leave the table for the bottom of the waste pile, each flying
// under the one before; what they lay on turns up.
Routine TrophyLaunch::ClearOpenCards(bool horn) {
  // The open cards are gathered once, before the first one leaves, so cards uncovered along the
  // way are not taken. `horn` changes just the log text and adds the figure's particles and the
  // horn sound.
  co_await Seconds(kClearStart);
  trophy.Show();
  co_await Seconds(kClearShown);
  std::vector<Card*> open;
  for (Card* c : access.TablePile().Cards())
    if (!c->IsCovered() && !c->HasObstacle() && !c->HasPowerup()) open.push_back(c);
  // With a bonus of 5 and 3 open cards, 3 go; with no open card the loop does not run.
  int n = std::min(GameData::GetTrophyBonusValue(trophy.TrophyId(), 0), static_cast<int>(open.size()));
  int lift = kSortingLift;
  glm::vec3 waste = access.WastePosition();
  for (int i = 0; i < n; ++i) {
    int pick = access.Rand().Range(0, static_cast<int>(open.size()) - 1);
    Card& card = *open[static_cast<std::size_t>(pick)];
    // Taken out of the list, so that a card cannot be drawn twice.
    open.erase(open.begin() + pick);
    Log::Info("{}{}", horn ? "Award bicycle horn: removing card: " : "Award autumn wind: removing card: ",
              card.RankName() + " " + card.SuitName());
    access.RemoveObstacleAndCheckLocks(card);
    // Off the table while it still rests there, so that the cards it lay on lose its cover.
    access.TakeOffTable(card);
    // The lift halves with each card: 20, 10, 5, 2, 1, then 0 above the top order.
    card.SetSortingOrder(access.TopSortingOrder() + lift);
    lift /= 2;
    card.KickToHolder({waste.x, waste.y, kWasteZ});
    // Read before the card joins the waste, or the card itself could be taken for the bottom one.
    // If the bottom has order 7, this card gets 6; in an empty waste it keeps its flying order.
    Card* bottom = access.Waste().BottomCard();
    int under = bottom ? bottom->SortingOrder() - 1 : card.SortingOrder();
    Ref<Card> ref = card;
    // The card stays on top for the first 0.3 s of its flight and then drops under the pile. That
    // is less than the 0.35 s between two cards, so the next card already finds the lowered order
    // when it looks at the bottom.
    Tw().Call(card.object(), kUnderWaste, [ref, under] {
      if (Card* c = ref.Get()) c->SetSortingOrder(under);
    });
    access.AddToWasteBottom(card);
    if (horn) {
      if (Object* figure = trophy.Figure())
        if (ParticleSystem* particles = ParticlesOf(*figure)) particles->Play();
      Play(access, "horn");
    }
    Play(access, "card_match");
    if (Object* figure = trophy.Figure()) TrophyFigure::Bump(*figure);
    co_await Seconds(kClearStep);
  }
  access.Summary().modifiers.push_back(trophy.TrophyId());
  access.RevealUncoveredCards();
  access.CollectRevealed();
  trophy.Hide();
  co_await NextFrame();
  // A table cleared or blocked by the trophy is judged at once, as after any change of the table.
  access.Judge();
}

Routine TrophyLaunch::ExecuteThanksgiving() {
  co_await Seconds(kClearStart);
  trophy.Show();
  co_await Seconds(kClearShown);
  Object* figure = trophy.Figure();
  Object* sparks = figure ? figure->Find("sparks_prefab") : nullptr;
  Object* trail = figure ? figure->Find("trail_prefab") : nullptr;
  const LayoutData* layout = access.Layout();
  int difficulty = layout ? layout->Difficulty() : 0;
  int n = GameData::GetTrophyBonusValue("thanksgiving", difficulty);
  // The amount for one card is a fifth of the scatter, rounded down: 53 gives 10. It does not
  // depend on how many cards get coins.
  int coins = access.Host().CoinsToScatter(difficulty, access.TablePile().Count()) / kCoinShare;
  // A power-up card would lose the coins when it is collected: it takes none.
  std::vector<Card*> open, covered, chosen;
  for (Card* c : access.TablePile().Cards()) {
    if (c->HasCoins() || !c->IsPlayable() || c->HasPowerup()) continue;
    (c->IsCovered() ? covered : open).push_back(c);
  }
  for (int i = 0; i < n; ++i) {
    // Covered cards are used just after the open ones have run out. With 4 cards to fill and 3
    // open, the last draw comes from the covered ones.
    std::vector<Card*>& from = open.empty() ? covered : open;
    if (from.empty()) {
      Log::Warning("Trophy {}: Not enough suitable cards for coins at level: {}", trophy.TrophyId(),
                   layout ? layout->name : std::string());
      break;
    }
    int pick = access.Rand().Range(0, static_cast<int>(from.size()) - 1);
    Card* card = from[static_cast<std::size_t>(pick)];
    from.erase(from.begin() + pick);
    card->ActivateCoins(coins);
    chosen.push_back(card);
  }
  // Read before the figure is hidden, since all the piles set out from here.
  glm::vec3 start = figure ? figure->transform().WorldPosition() : glm::vec3(0);
  for (Card* card : chosen) {
    // Each card gets its own copies, and the animation takes them over: it destroys them on
    // landing, or at once when it does not run.
    Object* particle = sparks ? &Instantiate(*sparks) : nullptr;
    Object* streak = trail ? &Instantiate(*trail) : nullptr;
    AnimateCoinsForThanksgivingTrophy(*card, start, card->PartPosition("coins"), kCoinFlight, particle, streak);
  }
  trophy.Hide();
  co_await Seconds(kThanksgivingEnd);
}

void TrophyLaunch::AnimateCoinsForThanksgivingTrophy(Card& card, glm::vec3 from, glm::vec3 to, float totalTime,
                                                     Object* particle, Object* trail) {
  Object* pile = card.CoinsPile();
  auto drop = [](Object* o) {
    if (o) Destroy(*o);
  };
  // A covered card keeps its coins but has no flight; its particles and trail are dropped here.
  if (!pile || card.IsCovered() || !card.HasCoins()) {
    drop(particle);
    drop(trail);
    return;
  }
  Object* home = pile->Parent();
  // The resting pose is noted before the pile leaves its parent, because the landing puts exactly
  // these local values back.
  glm::vec3 restPosition = pile->transform().LocalPosition(), restAngles = pile->transform().LocalEulerAngles();
  glm::vec3 restScale = pile->transform().LocalScale();
  // The pile is detached for the flight, so the card's own movement does not carry it along. The
  // particles and the trail ride on it as children.
  pile->SetParent(nullptr, true);
  pile->transform().SetWorldPosition(from);
  for (Object* rider : {particle, trail})
    if (rider) {
      rider->SetActive(true);
      rider->SetParent(pile, false);
      rider->transform().SetLocalPosition(glm::vec3(0));
    }
  // With a total of 1.5 s the pile fades in and grows from half to full size for 0.375 s, then
  // flies for 1.125 s.
  float quarter = totalTime / 4;
  TweenEx::AlphaTree(*pile, 0, 1, quarter);
  TweenEx::Scale(*pile, restScale * 0.5f, restScale, quarter);
  Ref<Object> ref = *pile, homeRef = *home, p = particle ? Ref<Object>(*particle) : Ref<Object>(),
              t = trail ? Ref<Object>(*trail) : Ref<Object>();
  Tw().Call(*pile, quarter, [ref, from, to, quarter, restAngles] {
    if (Object* o = ref.Get()) {
      Tw().Bezier(*o, from + glm::vec3(1, 0, 0), from + glm::vec3(0, -2, 0), to, 3 * quarter).Ease(Ease::OutCubic);
      Tw().Rotate(*o, restAngles, 3 * quarter);
    }
  });
  // This timer belongs to the pile's parent. The riders are destroyed before the pile is checked,
  // and then the pile goes home with its noted pose, so it sits right even if the card has moved
  // since.
  Tw().Call(*home, totalTime, [ref, homeRef, restPosition, restAngles, restScale, p, t] {
    if (Object* o = p.Get()) Destroy(*o);
    if (Object* o = t.Get()) Destroy(*o);
    Object* o = ref.Get();
    Object* h = homeRef.Get();
    if (!o || !h) return;
    o->SetParent(h, false);
    o->transform().SetLocalPosition(restPosition);
    o->transform().SetLocalEulerAngles(restAngles);
    o->transform().SetLocalScale(restScale);
  });
}

Routine TrophyLaunch::ExecuteCampingTrip() {
  co_await Seconds(kStartWait);
  trophy.Show();
  Object* figure = trophy.Figure();
  Ref<Object> shade;
  if (figure) {
    TweenEx::Scale(*figure, glm::vec3(0), glm::vec3(kHintScale), kHintGrow).Ease(Ease::OutBack);
    if (Object* s = figure->Find("shade")) {
      // The shade is copied beside the figure, so that the figure's scaling does not change its
      // size.
      Object& copy = Instantiate(*s, figure->Parent());
      copy.SetActive(true);
      TweenEx::Alpha(copy, 0, kShade, kHintGrow);
      shade = copy;
    }
  }
  co_await Seconds(kHintShown);
  // The figure has stood at full size for 0.5 s by now, as growing took half of the 1 s wait. It
  // shrinks away in 0.4 s.
  if ((figure = trophy.Figure())) {
    TweenEx::Scale(*figure, glm::vec3(kHintScale), glm::vec3(0), kHintShrink).Ease(Ease::InBack);
    if (Object* s = shade.Get()) {
      Ref<Object> ref = *s;
      TweenEx::Alpha(*s, kShade, 0, kShadeOut).Ease(Ease::InCirc).OnComplete([ref] {
        if (Object* o = ref.Get()) Destroy(*o);
      });
    }
    if (Object* g = figure->Find("glow")) {
      Object& glow = Instantiate(*g, figure->Parent());
      glow.SetActive(true);
      TweenEx::Scale(glow, glm::vec3(0), glm::vec3(kGlowScale), kHintGrow);
      Ref<Object> ref = glow;
      TrophyFigure* shown = &trophy;
      // The glow rises for 0.3 s and fades for 0.2 s, so the figure is hidden at 0.5 s, when its
      // 0.4 s of shrinking are over.
      TweenEx::Alpha(glow, 0, kGlowPeak, kGlowIn).OnComplete([ref, shown] {
        if (Object* o = ref.Get())
          TweenEx::Alpha(*o, kGlowPeak, 0, kGlowOut).OnComplete([ref, shown] {
            if (Object* o = ref.Get()) Destroy(*o);
            shown->Hide();
          });
      });
    } else {
      trophy.Hide();
    }
  }
  // The hints are switched on with or without a figure, and without waiting for the glow to fade.
  access.EnableHints();
  access.Judge();
  co_await NextFrame();
}

}  // namespace ambrel
