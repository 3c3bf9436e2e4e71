/*
 * Creates cards for a booster and starts them flying from the banner's icon. The two deck boosters
 * share one coroutine, which makes a card, waits and repeats, then goes on from the trophy figure
 * if the solstice trophy is in use. The single joker for the waste pile skips that loop and is
 * animated here with its own tweens. Flights are started but not awaited, so the fixed waits alone
 * set the pace.
 */
#include "table_effects/card_boosters.h"

#include "engine/engine.h"
#include "engine/object.h"
#include "state/game_data.h"
#include "table/card.h"
#include "table/table_access.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

namespace {

constexpr const char* kSolstice = "summer_solstice";

Tweens& Pool() { return Engine::Current().tweens(); }

}  // namespace

// The banner is off by the time the cards leave, and its icon stays where it was.
glm::vec3 CardBoosters::IconPosition() const {
  Object* b = banner.Get();
  Object* icon = b ? b->Find("icon") : nullptr;
  // Without a banner or an icon the cards start from the world's origin.
  return icon ? icon->transform().WorldPosition() : glm::vec3(0);
}

Routine CardBoosters::MagnetBoosterEffect() { return SendCards(EBooster::Magnet); }
Routine CardBoosters::JokerBoosterEffect() { return SendCards(EBooster::Joker); }

Routine CardBoosters::SendCards(EBooster booster) {
  auto make = [this, booster](glm::vec3 from) {
    if (booster == EBooster::Magnet)
      CreateMagnetCardAndFlyToDeck(from);
    else
      CreateJokerCardAndFlyToDeck(from);
  };
  glm::vec3 start = IconPosition();
  int count = GameData::BoosterEffectCounter(booster);
  // With a count of 2 the cards start at 0 and 0.5 s and the routine ends at 1.5 s, or at 2 s with
  // one extra card.
  for (int i = 0; i < count; ++i) {
    make(start);
    co_await Seconds(kBetweenCards);
  }
  if (trophy.TrophyId() == kSolstice) {
    int extra = GameData::GetTrophyBonusValue(kSolstice, 0);
    for (int i = 0; i < extra; ++i) {
      // Read before SendOff, so the card leaves from where the figure stood; with no figure, the
      // last start is used again.
      if (Object* figure = trophy.Figure()) start = figure->transform().WorldPosition();
      trophy.SendOff();
      make(start);
      co_await Seconds(kBetweenCards);
    }
  }
  co_await Seconds(kAfterCards);
}

void CardBoosters::CreateMagnetCardAndFlyToDeck(glm::vec3 startPosition) {
  Card& card = access.MakeCard("magnet");
  card.SetSuitAndRank(CardBase::ESuit::None, CardBase::ERank::None);
  card.MakeItLookLikeMagnet();
  card.EnableHover(true);
  access.AddToDeck(card, access.RandomDeckIndex());
  card.Reveal(true);
  access.FlyToDeckFrom(card, startPosition);
}

void CardBoosters::CreateJokerCardAndFlyToDeck(glm::vec3 startPosition) {
  Card& card = access.CreateJokerCard();
  access.FlyToDeckFrom(card, startPosition);
}

Routine CardBoosters::JokersBoosterEffect() {
  Card& joker = access.MakeCard("joker");
  joker.SetSuitAndRank(CardBase::ESuit::Wildcard, CardBase::ERank::Joker);
  joker.object().SetActive(true);
  joker.SetState(CardBase::EState::Holder);
  joker.EnableHover(true);
  access.AddToWaste(joker);
  joker.SetSortingOrder(access.TopSortingOrder());
  glm::vec3 target = access.WastePosition();
  glm::vec3 from = IconPosition();
  Object& o = joker.object();
  // The joker already belongs to the waste pile and only its picture starts at the icon. It takes
  // the pile's z at once, because the tweens move just x and y.
  o.transform().SetWorldPosition({from.x, from.y, target.z});
  o.transform().SetLocalScale(glm::vec3(kToWasteFromScale));
  o.transform().SetLocalEulerAngles({0, 0, kToWasteTilt});
  joker.SetRest(target, 0);
  // Unequal easings on x and y bend the path; with the same one it would be a straight line.
  Pool().MoveAxis(o, Axis::X, target.x, kToWasteAcross).Ease(Ease::InOutCubic);
  Pool().MoveAxis(o, Axis::Y, target.y, kToWasteAcross).Ease(Ease::InOutSine);
  Pool().Scale(o, glm::vec3(1), kToWasteGrow).Ease(Ease::OutBack);
  Pool().Rotate(o, glm::vec3(0), kToWasteGrow).Ease(Ease::InOutBack);
  // Shorter than the 0.9 s flight, so the routine ends with the joker still in the air.
  co_await Seconds(kBetweenCards);
}

}  // namespace ambrel
