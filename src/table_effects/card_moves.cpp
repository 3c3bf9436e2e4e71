/*
 * Shared steps for taking a card off the table: pay its coins, lift it over the others, kick it
 * into the deck. The full knock-off runs them in a fixed order, while other effects call single
 * steps. Callbacks that run later hold the card by Ref and test it.
 */
#include "table_effects/card_moves.h"

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "table/card.h"
#include "table/level_effects.h"
#include "table/level_host.h"
#include "table/level_summary.h"
#include "table/table_access.h"
#include "table_effects/flights.h"

namespace ambrel::card_moves {

namespace {

constexpr glm::vec3 kCoinsBelow{0, -0.75f, 0};

void SetLayer(Card& card, Layer layer) {
  if (auto* group = card.object().Get<SortingGroup>()) group->layer = layer;
}

}  // namespace

void CollectScatteredCoinsIfNeeded(const TableAccess& access, Card& card) {
  if (!card.HasCoins()) return;
  // Amount and place are read while the coins are still on the card, before they are switched off.
  int q = card.GetCoinsQuantity();
  glm::vec3 from = card.PartPosition("coins");
  card.DeactivateCoins();
  Log::Info("Collect scattered coins: " + std::to_string(q));
  access.Host().FlyCoins(q, from);
  access.Host().CoinsUp(q, card.object().transform().WorldPosition() + kCoinsBelow, true);
  access.Summary().cardCoins += q;
}

void RaiseAboveCards(Card& card) { SetLayer(card, Layer::AboveCards); }

void KickIntoDeck(const TableAccess& access, Card& card) {
  RaiseAboveCards(card);
  Ref<Card> ref = card;
  const TableAccess* table = &access;
  // The slot is passed as a function, not a position, because the card gets its place in the deck
  // only in the next statement.
  card.KickToDeck([table, ref] { return table->DeckSlot(ref.Get()); });
  access.AddToDeck(card, access.RandomDeckIndex());
  Engine::Current().tweens().Call(card.object(), flights::kKickTime, [ref] {
    if (ref) SetLayer(*ref, Layer::Cards);
  });
}

void KnockOffIntoDeck(const TableAccess& access, Card& card) {
  access.TakeOffTable(card);
  for (auto& knocked : access.Effects().cardKnockedOff) knocked(card);
  // Paid before the kick, so the amount rises from where the card lay.
  CollectScatteredCoinsIfNeeded(access, card);
  KickIntoDeck(access, card);
}

Card* RandomCard(const TableAccess& access, const std::vector<Card*>& cards) {
  // An empty list uses up no random draw; otherwise five cards draw an index from 0 to 4.
  if (cards.empty()) return nullptr;
  return cards[static_cast<std::size_t>(access.Rand().Range(0, static_cast<int>(cards.size()) - 1))];
}

std::string Named(const Card& card) { return card.RankName() + " " + card.SuitName(); }

}  // namespace ambrel::card_moves
