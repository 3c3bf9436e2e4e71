// The helps on the level screen's slots: an undo, a joker on the waste pile and a deck restore each use
// an owned item first, else are bought on the spot for coins, else open the coin shop; a shuffle uses
// an owned one only, and its button is in view only while the player holds one. A press that the table
// would refuse charges nothing.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/resource.h"

namespace ambrel {

class DeckRestoreSlot;
class JokerSlot;
class TextRenderer;
class SolitaireController;
class UndoSlot;

class QuickBuys : public Component {
 public:
  Ref<SolitaireController> level;
  Ref<JokerSlot> jokerSlot;
  Ref<UndoSlot> undoSlot;
  Ref<DeckRestoreSlot> deckRestoreSlot;
  Ref<Object> shuffleButton;  // with a child "count"
  // The flying item whose copy carries a seasonal trophy out of the deck-restore slot.
  Ref<Object> flyingItem;
  // Opens the coin shop over the level.
  std::function<void()> showCoinsShop;

  void Fields(FieldVisitor& f) override;

  void UndoButton();
  void JokerButton();
  void DeckRestoreButton();
  void ShuffleButton();
  // The free deck restore of "earthday" or "chinese_new_year": the slot takes the trophy's look and the
  // trophy comes out of it (earthday's spins and fades where it stands, chinese_new_year's flies out over
  // the table and back) while the deck fills; then the slot is the deck restore's again.
  Routine LendDeckRestoreToTrophy(std::string trophyId, std::string atlas);

  int UndosBoughtOnLevel() const { return undosBoughtOnLevel; }
  int DeckRestoresBoughtOnLevel() const { return deckRestoresBoughtOnLevel; }

 private:
  struct Item;
  // Uses an owned item or pays for one; false when the shop was opened instead.
  bool Take(const Item& item);
  bool TableReady() const;
  bool AnyCardBusy() const;
  void RefreshShuffleButton();
  void Start() override;

  int undosBoughtOnLevel = 0;
  int deckRestoresBoughtOnLevel = 0;
};

}  // namespace ambrel
