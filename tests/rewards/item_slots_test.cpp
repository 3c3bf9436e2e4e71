/*
 * Checks the buttons that show either how many of an item the player owns or the price of the next
 * one. A granted item is announced to the slot and credited to the profile separately, and the
 * slot holds the announced amount back from its count until the picture lands. Changes to the
 * profile reach the slot without a frame being stepped.
 */
#include "rewards/item_slots.h"

#include "app/asset_references.h"
#include "rewards_fixture.h"
#include "state/game_data.h"

namespace ambrel::test {
namespace {

class ItemSlotsTest : public RewardsTest {
 protected:
  // Builds the button, badges and hidden item picture that the three slot kinds share; the
  // template is assigned before the first step, so the slot has it from its first frame.
  template <class S>
  S& MakeSlot() {
    Object& o = CreateObject("slot");
    o.transform().SetWorldPosition({3, -5, 0});
    Object& button = CreateObject("button", &o);
    button.Add<ABSpriteReference>();
    CreateObject("count", &button).Add<TextRenderer>();
    CreateObject("plus", &button).SetActive(false);
    Object& price = CreateObject("price", &button);
    CreateObject("label", &price).Add<TextRenderer>();
    Object& item = CreateObject("item");
    item.SetActive(false);
    CreateObject("bkg", &item).Add<ABSpriteReference>();
    CreateObject("counter", &item).Add<TextRenderer>();
    auto& s = o.Add<S>();
    s.itemTemplate = item;
    game.Step();
    return s;
  }
  // Reads the badge's own switch, so a hidden parent does not affect the answer.
  static bool Showing(const ItemSlot& s, const char* badge) { return s.object().At(badge).ActiveSelf(); }
  static std::string Count(const ItemSlot& s) { return TextOf(s.object().At("button/count")); }
};

TEST_F(ItemSlotsTest, WithNoneOwnedTheSlotShowsThePriceRisingWithEachBuy) {
  UndoSlot& slot = MakeSlot<UndoSlot>();
  EXPECT_TRUE(Showing(slot, "button/price"));
  EXPECT_FALSE(Showing(slot, "button/count"));
  slot.UpdateBoughtUndos(1);
  EXPECT_EQ(TextOf(slot.object().At("button/price/label")),
            "<sprite name=coin>" + std::to_string(GameData::GetCurrentUndoPrice(1)));
  // Owning any swaps the price for the count at once; no step comes between.
  Global().SetUndos(2);
  EXPECT_FALSE(Showing(slot, "button/price"));
  EXPECT_EQ(Count(slot), "2");
}

TEST_F(ItemSlotsTest, AGrantedItemRaisesTheCountOnlyWhenItLands) {
  Global().SetJokers(1);
  JokerSlot& slot = MakeSlot<JokerSlot>();
  EXPECT_EQ(Count(slot), "1");
  int landed = 0;
  slot.ShowJoker(Resource(EResource::Joker, 2), glm::vec3(0), glm::vec3(1), true, [&] { ++landed; });
  Global().SetJokers(3);  // credited while its picture is on screen
  // Three are owned but two are still on their way, so the slot shows 3 - 2 = 1.
  EXPECT_EQ(Count(slot), "1");
  game.Wait(1.0f);
  EXPECT_EQ(landed, 0);
  game.Wait(1.9f);  // delay, flight and shrink
  // The callback runs once for the whole resource, though it carries two jokers.
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(Count(slot), "3");
  EXPECT_EQ(slot.ItemsWaiting(), 0);
}

TEST_F(ItemSlotsTest, AnItemUsedBeforeItLandsShowsThePriceNotANegativeCount) {
  DeckRestoreSlot& slot = MakeSlot<DeckRestoreSlot>();
  slot.ShowDeckRestore(Resource(EResource::DeckRestore, 1), glm::vec3(0), glm::vec3(1), false);
  Global().SetDeckRestores(1);
  Global().SetDeckRestores(0);  // the free restore spent while it still flies
  // None owned less one still flying would give -1; a result below one falls back to the price.
  EXPECT_TRUE(Showing(slot, "button/price"));
  EXPECT_FALSE(Showing(slot, "button/count"));
  EXPECT_NE(Count(slot), "-1");
}

TEST_F(ItemSlotsTest, TwoItemsThatFlyWhenTheyAppearLeaveTogetherAndEachLandsOnce) {
  UndoSlot& slot = MakeSlot<UndoSlot>();
  slot.PrepareToShow(0.5f, 0.5f);
  slot.ShowUndos(Resource(EResource::Undo, 1), glm::vec3(0), glm::vec3(1), true);
  slot.ShowUndos(Resource(EResource::Undo, 3), glm::vec3(1, 0, 0), glm::vec3(1), true);
  Global().SetUndos(4);
  // The profile holds four, but 1 + 3 are still held back, which leaves zero and so the price.
  EXPECT_TRUE(Showing(slot, "button/price"));
  game.Wait(0.55f);
  // An item stops waiting when it is sent, not when it lands; the count is read only after the
  // flight.
  EXPECT_EQ(slot.ItemsWaiting(), 0);  // the first appearance sent both
  game.Wait(1.5f);
  EXPECT_EQ(Count(slot), "4");
  EXPECT_FLOAT_EQ(slot.FlyTime(), 1);
}

TEST_F(ItemSlotsTest, TheDeckRestoreSlotLendsItsButtonToATrophy) {
  Global().SetDeckRestores(2);
  DeckRestoreSlot& slot = MakeSlot<DeckRestoreSlot>();
  slot.ChangeToTrophy("earthday", "trophy_button");
  EXPECT_EQ(slot.object().At("button").Need<ABSpriteReference>().sprite, "trophy_button");
  // The two restores are still owned, but their count gives way while the trophy has the button.
  EXPECT_FALSE(Showing(slot, "button/count"));
  slot.ChangeToDeckRestore();
  EXPECT_EQ(slot.object().At("button").Need<ABSpriteReference>().sprite, "deck_restore");
  EXPECT_TRUE(Showing(slot, "button/count"));
}

}  // namespace
}  // namespace ambrel::test
