/*
 * Types into a text field made from its prefab and follows it from the opening tap to the reported
 * text. Opening moves the whole root up until the field stands at the visible point, and ending
 * the edit puts the root back. Keys and text go through the engine's input and reach the field on
 * the next step.
 */
#include "app/input_field_standard.h"
#include "engine/text_renderer.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() {
    StartDispatcher(game);
    panel = &CreateObject("window_root");
    Object& made = Instantiate("prefabs/input_field", panel);
    made.transform().SetLocalPosition({0, -3, 0});
    point = &CreateObject("visible_point");
    point->transform().SetLocalPosition({0, 1, 0});
    field = &made.Need<InputFieldStandard>();
    field->SetRoot(panel);
    field->visiblePoint = point;
    field->OnEditEnd = [this](const std::string& text) { ended.push_back(text); };
    game.Step();
  }
  ~InputFieldTest() override { InputController::ResetProcessState(); }
  // The method hides the enum's name inside the class, hence the qualified parameter type. In
  // Key(Key::Enter) the name before the colons is looked up as a type, so it still means the enum.
  void Key(ambrel::Key key) {
    game.engine().input().KeyPress(key);
    game.Step();
    game.engine().input().KeyRelease(key);
    game.Step();
  }
  // Hits the field only while the root is at rest, since opening lifts the field away from here.
  void OpenByTap() { TapAt(game, {0, -3}); }

  TestGame game{AMBREL_CONTENT_DIR};
  Object* panel = nullptr;
  Object* point = nullptr;
  InputFieldStandard* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypingLiftsTheRootAndConfirmingReportsTheTextOnce) {
  OpenByTap();
  EXPECT_EQ(field->State(), InputFieldStandard::EInputFieldState::Edit);
  // The field is at y = -3 and the visible point at y = 1, so the root rises by 1 - (-3) = 4.
  EXPECT_FLOAT_EQ(panel->transform().WorldPosition().y, 4);  // the field now stands at the visible point
  game.engine().input().TypeText("abc");
  game.Step();
  EXPECT_EQ(field->activeText->text, "abc");
  Key(Key::Enter);
  EXPECT_EQ(ended, std::vector<std::string>{"abc"});
  EXPECT_EQ(panel->transform().WorldPosition().y, 0);
  EXPECT_EQ(field->State(), InputFieldStandard::EInputFieldState::KeyboardNotVisible);
}

TEST_F(InputFieldTest, TheLimitHoldsAndAnEmptyFieldShowsItsPlaceholderAgain) {
  OpenByTap();
  // Fourteen letters, of which the field keeps the first ten; ten backspaces then empty it.
  game.engine().input().TypeText("abcdefghijklmn");
  game.Step();
  EXPECT_EQ(field->Text(), "abcdefghij");
  for (int i = 0; i < 10; ++i) Key(Key::Backspace);
  Key(Key::Escape);  // cancelled: still reported
  EXPECT_EQ(ended, std::vector<std::string>{""});
  EXPECT_TRUE(field->inactiveText->object().ActiveSelf());
  EXPECT_FALSE(field->activeText->object().ActiveSelf());
}

}  // namespace
}  // namespace ambrel
