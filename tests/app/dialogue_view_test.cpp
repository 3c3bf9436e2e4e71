#include "app/dialogue_view.h"
#include "app/window_base_old.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

using Line = DialogueView::Line;

class DialogueViewTest : public ::testing::Test {
 protected:
  DialogueViewTest() {
    StartDispatcher(game);
    box = &Instantiate("ui/dialogue_box");
    box->SetActive(false);
    view = &box->Need<DialogueView>();
  }
  ~DialogueViewTest() override { InputController::ResetProcessState(); }
  TextRenderer& Text() { return box->At("root/text_bubble/text").Need<TextRenderer>(); }
  void TapScreen() { TapAt(game, {0, 4}); }

  ShippedStrings strings;
  TestGame game{AMBREL_CONTENT_DIR};
  Object* box = nullptr;
  DialogueView* view = nullptr;
};

TEST_F(DialogueViewTest, ALineTypesItselfATapCompletesItTheNextAdvancesAndTheLastCloses) {
  std::string first = Strings::Get("tutorial_1");  // a long line: typing takes seconds
  view->Open({{"tutorial_1", first}, {"tutorial_1_2", Strings::Get("tutorial_1_2")}}, nullptr);
  game.Wait(0.5f);  // the window scales in
  EXPECT_FALSE(view->IsLineComplete());
  EXPECT_GT(Text().visibleCharacters, 0);
  TapScreen();
  EXPECT_TRUE(view->IsLineComplete());
  EXPECT_EQ(view->CurrentLine(), 0);
  TapScreen();
  EXPECT_EQ(view->CurrentLine(), 1);
  game.Wait(4);
  EXPECT_TRUE(view->IsLineComplete());
  auto& hint = box->At("tap").Need<SpriteRenderer>();
  EXPECT_EQ(hint.color.a, 1);  // two seconds after the line was whole, faded in over half a second
  TapScreen();
  EXPECT_TRUE(view->IsDialogueClosing);
  game.Wait(0.8f);
  EXPECT_FALSE(box->ActiveSelf());
}

// The hint's wait runs on across lines: a close just before it is due must not let it show afterwards.
TEST_F(DialogueViewTest, AHintDueAsTheBubbleClosesStaysHidden) {
  view->Open({{"tutorial_1_2", Strings::Get("tutorial_1_2")}}, nullptr);
  game.Wait(0.5f);
  TapScreen();
  game.Wait(DialogueView::kHintAfterSeconds - 0.1f);
  TapScreen();
  ASSERT_TRUE(view->IsDialogueClosing);
  game.Wait(1);
  EXPECT_EQ(box->At("tap").Need<SpriteRenderer>().color.a, 0);
}

TEST_F(DialogueViewTest, NoLinesMeansNoBubble) {
  view->Open(std::vector<Line>{}, nullptr);
  EXPECT_TRUE(view->IsDialogueClosing);
  EXPECT_FALSE(box->ActiveSelf());
}

}  // namespace
}  // namespace ambrel
