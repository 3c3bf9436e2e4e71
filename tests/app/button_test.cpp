/*
 * Checks which of two buttons sorts on top, which mouse events reach a button's handlers, and how
 * hover and press feedback runs. Sorting compares the keys of the enclosing groups first and turns
 * to a button's own key where a chain has nothing more to offer. The feedback runs over game time,
 * so those tests wait before they look at the scale or the alpha.
 */
#include "press_fixture.h"

#include "engine/engine.h"

namespace ambrel {
namespace {

using ButtonTest = PressTest;

TEST_F(ButtonTest, EnclosingGroupsDecideBeforeOwnKeys) {
  // A card drawn on a high layer but outside any group, against a button inside a group on UI.
  Object& panel = CreateObject("panel");
  auto& group = panel.Add<SortingGroup>();
  group.layer = Layer::Cards;
  group.order = 5;
  // Its own key (Top, 900) would beat loose's (Top, 10). That it loses shows the group's key
  // standing in for it.
  ButtonStandard& inPanel = Button("in_panel", {0, 0}, 900, Layer::Top, &panel);
  ButtonStandard& loose = Button("loose", {0, 0}, 10, Layer::Top);
  // loose's chain is empty: its own key (Top, 10) meets the panel's group (Cards, 5).
  EXPECT_EQ(loose.CompareSortingOrder(inPanel), 1);
  EXPECT_EQ(inPanel.CompareSortingOrder(loose), -1);

  // Inside the same group the chains are equal, so the own orders decide: 7 beats 3, and 7 against
  // 7 gives 0.
  ButtonStandard& low = Button("low", {0, 0}, 3, Layer::Default, &panel);
  ButtonStandard& high = Button("high", {0, 0}, 7, Layer::Default, &panel);
  EXPECT_EQ(high.CompareSortingOrder(low), 1);
  ButtonStandard& twin = Button("twin", {0, 0}, 7, Layer::Default, &panel);
  EXPECT_EQ(high.CompareSortingOrder(twin), 0);

  // A group on the object itself stands last in its chain; its renderer gives the own key.
  ButtonStandard& both = Button("both", {0, 0}, 2, Layer::UI);
  auto& own = both.object().Add<SortingGroup>();
  own.layer = Layer::Background;
  EXPECT_EQ(both.CacheSortingGroupsUpTree(), std::vector<int64_t>{0});
  EXPECT_EQ(both.OwnSortingKey(), static_cast<int64_t>(Layer::UI) * 10'000 + 2);
}

TEST_F(ButtonTest, TheKeyComesFromAChildWhenTheObjectDrawsNothing) {
  Object& o = CreateObject("bare");
  o.Add<BoxCollider>();
  auto& button = o.Add<ButtonStandard>();
  auto& child = CreateObject("face", &o).Add<SpriteRenderer>();
  child.layer = Layer::Cards;
  child.order = 42;
  // The layer counts in steps of 10,000 with the order added, so orders have to stay below 10,000
  // to remain within their layer.
  EXPECT_EQ(button.OwnSortingKey(), static_cast<int64_t>(Layer::Cards) * 10'000 + 42);
  child.order = 43;  // kept for the object's life
  EXPECT_EQ(button.OwnSortingKey(), static_cast<int64_t>(Layer::Cards) * 10'000 + 42);
}

TEST_F(ButtonTest, AReleaseWithoutPressIsNoReleaseButAClickIsAClick) {
  // Overrides the handlers, while the test calls the Event methods that decide whether a handler
  // runs. A release needs a press before it and uses it up, so two presses followed by two
  // releases count once.
  struct Counting : ButtonBase {
    int ups = 0, clicks = 0;
    void MouseUp() override { ++ups; }
    void MouseUpAsButton() override { ++clicks; }
  };
  auto& b = CreateObject("b").Add<Counting>();
  b.MouseUpEvent();
  b.MouseUpAsButtonEvent();
  EXPECT_EQ(b.ups, 0);
  EXPECT_EQ(b.clicks, 1);
  b.MouseDownEvent();
  b.MouseDownEvent();
  b.MouseUpEvent();
  b.MouseUpEvent();
  EXPECT_EQ(b.ups, 1);
}

TEST_F(ButtonTest, HoverFadesTakeTimeForTheDistanceLeft) {
  Object& o = CreateObject("play");
  auto& hover = CreateObject("hover", &o).Add<SpriteRenderer>();
  auto& button = o.Add<ButtonStandard>();
  // The first frame hides the hover picture; the fades below start from a button that is already
  // set up.
  game.Step();
  EXPECT_EQ(hover.GetAlpha(), 0);
  for (float to : {1.0f, 0.0f}) {
    // Starting halfway leaves half the distance in either direction, and the fade must be over
    // within the 0.1 seconds.
    hover.SetAlpha(0.5f);
    if (to > 0)
      button.ShowHover();
    else
      button.HideHover();
    game.Wait(0.1f);
    EXPECT_FLOAT_EQ(hover.GetAlpha(), to);
  }
}

TEST_F(ButtonTest, ADisabledButtonIgnoresPressesButStillCoversWhatIsBelow) {
  Button("below", {0, 0}, 1);
  ButtonStandard& above = Button("above", {0, 0}, 2);
  above.scaleOnPress = true;
  game.Step();
  Tap({0, 0});
  EXPECT_EQ(Said(), (std::vector<std::string>{"above press", "above click"}));
  above.SetEnabled(false);
  Tap({0, 0});
  // Reading the list also empties it, or the first tap's entries would still be here. Neither
  // button speaks: the disabled one keeps the tap from the one below.
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(dispatcher->ReceiverAt({0, 0}), &above.object());
}

TEST_F(ButtonTest, APressShrinksTheButtonAndTheReleaseBringsItBack) {
  ButtonStandard& b = Button("play", {0, 0});
  b.scaleOnPress = true;
  Press({0, 0});
  game.Wait(0.1f);
  EXPECT_FLOAT_EQ(b.object().transform().LocalScale().x, ButtonStandard::kPressedScale);
  Release({0, 0});
  game.Wait(0.1f);
  EXPECT_FLOAT_EQ(b.object().transform().LocalScale().x, 1);
}

}  // namespace
}  // namespace ambrel
