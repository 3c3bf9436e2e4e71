/*
 * Feeds presses, touches, text and window events into the input state and checks what a frame sees
 * of them. What is fed between frames shows only after BeginFrame, so the tests feed first, begin
 * a frame and then read. Window events pass through a translation step into the same state, and
 * text editing is checked on top of it with one prepared input per update.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input.h"
#include "engine/sdl_input.h"
#include "engine/text_edit.h"

namespace ambrel {
namespace {

TEST(Input, PressAndReleaseFedBeforeOneFrameAreBothSeenInIt) {
  Input input;
  input.PointerMove({10, 20});
  input.PointerPress();
  input.PointerRelease();
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerUp());
  // Both edges are reported although the button is already up again; a quick tap between two
  // frames would otherwise be lost.
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(input.PointerScreen(), glm::vec2(10, 20));
  input.BeginFrame();
  EXPECT_FALSE(input.PointerDown());
  EXPECT_FALSE(input.PointerUp());
}

TEST(Input, NothingIsConsumedByReading) {
  Input input;
  input.KeyPress(Key::Escape);
  input.PointerPress();
  input.TypeText("ab");
  input.BeginFrame();
  for (int reader = 0; reader < 3; ++reader) {
    EXPECT_TRUE(input.BackPressed());
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.Text(), "ab");
  }
}

TEST(Input, HeldAcrossFramesUntilTheRelease) {
  Input input;
  input.KeyPress(Key::LeftShift);
  input.PointerPress(MouseButton::Secondary);
  input.BeginFrame();
  EXPECT_TRUE(input.KeyDown(Key::LeftShift));
  input.KeyPress(Key::LeftShift);  // the key repeating is no new press
  input.BeginFrame();
  EXPECT_FALSE(input.KeyDown(Key::LeftShift));
  EXPECT_TRUE(input.KeyHeld(Key::LeftShift));
  EXPECT_TRUE(input.Button(MouseButton::Secondary).held);
  // The pointer calls without a button mean the primary one, so a held secondary button does not
  // count here.
  EXPECT_FALSE(input.PointerHeld());
  input.KeyRelease(Key::LeftShift);
  input.BeginFrame();
  EXPECT_TRUE(input.KeyUp(Key::LeftShift));
  EXPECT_FALSE(input.KeyHeld(Key::LeftShift));
  input.PointerRelease();  // a release with nothing pressed is no release
  input.BeginFrame();
  EXPECT_FALSE(input.PointerUp());
}

TEST(Input, LosingFocusReleasesWhatWasHeld) {
  Input input;
  input.PointerPress();
  input.KeyPress(Key::C);
  input.TouchBegin(1, {0, 0});
  input.BeginFrame();
  // Works like a real release of everything: the next frame reports the up edges, so code waiting
  // for a release still gets one.
  input.ReleaseAll();
  input.BeginFrame();
  EXPECT_TRUE(input.PointerUp());
  EXPECT_TRUE(input.KeyUp(Key::C));
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, TouchesAreCountedWhileOnTheScreen) {
  Input input;
  // Dividing by 100 makes the conversion visible: the third finger at x = 200 must come out at 2
  // in the world.
  input.SetScreenToWorld([](glm::vec2 p) { return p / 100.0f; });
  for (int finger = 0; finger < 3; ++finger) input.TouchBegin(finger, {100.0f * finger, 0});
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 3);
  EXPECT_TRUE(input.Touches()[2].down);
  EXPECT_EQ(input.Touches()[2].world, glm::vec2(2, 0));
  input.TouchEnd(1);
  input.BeginFrame();
  // The count covers fingers still down, while the list keeps a lifted one for the single frame
  // that reports its end: 2 against 3 here, then 2 and 2.
  EXPECT_EQ(input.TouchCount(), 2);
  ASSERT_EQ(input.Touches().size(), 3u);  // the lifted one is still seen, as ended
  EXPECT_TRUE(input.Touches()[1].up);
  EXPECT_FALSE(input.Touches()[0].down);
  input.BeginFrame();
  EXPECT_EQ(input.Touches().size(), 2u);
}

TEST(Input, KeyNamesRoundTrip) {
  // Walks every value below Count, so a key added without a name, or with one already taken, fails
  // here.
  for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
    Key k = static_cast<Key>(i);
    ASSERT_FALSE(KeyName(k).empty());
    EXPECT_EQ(KeyByName(KeyName(k)), k) << KeyName(k);
  }
  // A second name for the same key, in line with BackPressed answering to Escape.
  EXPECT_EQ(KeyByName("back"), Key::Escape);
  EXPECT_EQ(KeyName(Key::F12), "f12");
  EXPECT_EQ(KeyName(Key::Num7), "7");
  EXPECT_FALSE(KeyByName("hyper").has_value());
}

TEST(SdlInput, WindowEventsBecomeInput) {
  Input input;
  SDL_Event e{};
  auto feed = [&](Uint32 type) {
    e.type = type;
    FeedSdlEvent(input, e, {1000, 500});
  };
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 40;
  feed(SDL_MOUSEBUTTONDOWN);
  e.key.keysym.sym = SDLK_AC_BACK;
  feed(SDL_KEYDOWN);
  // SDL_Event is a union, so fields left from the last event would be read as part of the next
  // one.
  e = {};
  e.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window: half of 1000 by 500 is (500, 250).
  // Mouse positions above are in pixels already.
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.5f;
  feed(SDL_FINGERDOWN);
  e = {};
  std::strcpy(e.text.text, "ł");
  feed(SDL_TEXTINPUT);
  input.BeginFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_EQ(input.PointerScreen(), glm::vec2(30, 40));
  EXPECT_TRUE(input.BackPressed());
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.Touches()[0].screen, glm::vec2(500, 250));
  EXPECT_EQ(input.Text(), "ł");
}

// What tools and the debug buttons read: the other button, the wheel, function keys and the modifiers that
// the window sends with a key, even when the modifier went down before the window had the keyboard.
TEST(SdlInput, TheSecondaryButtonTheWheelFunctionKeysAndModifiersComeThrough) {
  Input input;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  FeedSdlEvent(input, e, {1000, 500});
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = -2;
  FeedSdlEvent(input, e, {1000, 500});
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F5;
  // No press of the control key is ever fed; the modifier is known only from this field.
  e.key.keysym.mod = KMOD_LCTRL;
  FeedSdlEvent(input, e, {1000, 500});
  input.BeginFrame();
  EXPECT_TRUE(input.Button(MouseButton::Secondary).down);
  EXPECT_FALSE(input.PointerDown());
  EXPECT_EQ(input.WheelSteps(), -2);
  EXPECT_TRUE(input.KeyDown(Key::F5));
  EXPECT_EQ(input.Modifiers(), (KeyModifiers{false, true, false}));

  e.type = SDL_KEYUP;
  // A later key event without the flag also takes control back, so what remains below is the shift
  // pressed directly.
  e.key.keysym.mod = KMOD_NONE;
  FeedSdlEvent(input, e, {1000, 500});
  input.KeyPress(Key::RightShift);  // a modifier's own key counts as held too
  input.BeginFrame();
  EXPECT_EQ(input.Modifiers(), (KeyModifiers{true, false, false}));
  input.ReleaseAll();
  input.BeginFrame();
  EXPECT_EQ(input.Modifiers(), KeyModifiers{});
}

// Builds the input of one frame in which text, a backspace and a closing key may arrive together.
// Key::Count stands for no closing key.
Input Typed(const std::string& text, bool backspace = false, Key end = Key::Count) {
  Input input;
  input.TypeText(text);
  if (backspace) input.KeyPress(Key::Backspace);
  if (end != Key::Count) input.KeyPress(end);
  input.BeginFrame();
  return input;
}

TEST(TextEdit, TypesUpToTheLimitInLettersAndErasesWholeLetters) {
  TextEdit edit;
  edit.Open("", 10);
  edit.Update(Typed("zażółć"));
  edit.Update(Typed("12345678"));
  // Six letters leave room for four of the eight digits. Counted in UTF-8 bytes the word alone
  // would fill the limit of 10, so this also shows that letters are counted.
  EXPECT_EQ(edit.Text(), "zażółć1234");
  for (int i = 0; i < 5; ++i) edit.Update(Typed("", true));
  // Five erasures take the four digits and then the whole "ć", not just the last of its two bytes.
  EXPECT_EQ(edit.Text(), "zażół");
  EXPECT_TRUE(edit.Editing());
}

TEST(TextEdit, EnterConfirmsEscapeCancelsAndBothKeepTheText) {
  struct Case {
    Key key;
    TextEdit::Status status;
  };
  for (Case c : {Case{Key::Enter, TextEdit::Status::Done}, Case{Key::Escape, TextEdit::Status::Canceled}}) {
    TextEdit edit;
    // A limit of 0 means none, as the "c" typed next is accepted.
    edit.Open("ab", 0);
    // The letter and the closing key come in the same frame, and the letter must still be taken
    // before the edit closes.
    edit.Update(Typed("c", false, c.key));
    EXPECT_EQ(edit.GetStatus(), c.status);
    EXPECT_EQ(edit.Text(), "abc");
    edit.Update(Typed("d"));  // closed: no more typing
    EXPECT_EQ(edit.Text(), "abc");
  }
  TextEdit edit;
  edit.Open("x", 0);
  edit.End(TextEdit::Status::LostFocus);
  EXPECT_EQ(edit.GetStatus(), TextEdit::Status::LostFocus);
}

}  // namespace
}  // namespace ambrel
