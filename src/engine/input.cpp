/*
 * Gathers input events into `next` and hands them to readers as `frame`. The feeding methods touch
 * only `next`; BeginFrame copies it whole into `frame`, then clears what belongs to one frame
 * (down and up flags, wheel, text, ended touches), while held keys, held buttons and live touches
 * carry on. Key names are looked up both ways through KeyName, which relies on the order of Key.
 */
#include "engine/input.h"

#include <algorithm>

namespace ambrel {
namespace {

// The names of the keys from Escape on, in the order of Key.
constexpr std::string_view kNamedKeys[] = {"escape",     "enter",    "backspace",  "tab",         "space",
                                           "delete",     "home",     "end",        "left",        "right",
                                           "up",         "down",     "left_shift", "right_shift", "left_ctrl",
                                           "right_ctrl", "left_alt", "right_alt",  "equals",      "minus"};
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kFunctionKeys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                              "f7", "f8", "f9", "f10", "f11", "f12"};
// Stops the build when a key from Escape on is added without its name; it checks the count, not
// the order.
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(Key::Count) - static_cast<std::size_t>(Key::Escape));

}  // namespace

// The ranges are tested in the order of Key, so each test may assume the earlier ones failed: Num3
// is 29, Num0 is 26, and the digit is at 3.
std::string_view KeyName(Key key) {
  auto i = static_cast<std::size_t>(key);
  if (key <= Key::Z) return kLetters.substr(i, 1);
  if (key <= Key::Num9) return kDigits.substr(i - static_cast<std::size_t>(Key::Num0), 1);
  if (key <= Key::F12) return kFunctionKeys[i - static_cast<std::size_t>(Key::F1)];
  if (key < Key::Count) return kNamedKeys[i - static_cast<std::size_t>(Key::Escape)];
  return "";
}

std::optional<Key> KeyByName(std::string_view name) {
  if (name == "back") return Key::Escape;
  for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i)
    if (KeyName(static_cast<Key>(i)) == name) return static_cast<Key>(i);
  return std::nullopt;
}

void Input::PointerMove(glm::vec2 screen) { next.pointer = screen; }

// A press while already held sets no new down, so repeated events count once.
void Input::PointerPress(MouseButton button) {
  ButtonState& b = next.buttons[static_cast<int>(button)];
  if (!b.held) b.down = true;
  b.held = true;
}

void Input::PointerRelease(MouseButton button) {
  ButtonState& b = next.buttons[static_cast<int>(button)];
  if (b.held) b.up = true;
  b.held = false;
}

void Input::Wheel(float steps) { next.wheel += steps; }

// Skips ended touches, so an id used again before the next frame begins a second touch instead of
// reviving the first.
Touch* Input::FindTouch(int64_t id) {
  for (Touch& t : next.touches)
    if (t.id == id && !t.up) return &t;
  return nullptr;
}

void Input::TouchBegin(int64_t id, glm::vec2 screen) {
  if (Touch* t = FindTouch(id)) {
    t->screen = screen;
    return;
  }
  next.touches.push_back({id, screen, glm::vec2(0), true, false});
}

void Input::TouchMove(int64_t id, glm::vec2 screen) {
  if (Touch* t = FindTouch(id)) t->screen = screen;
}

void Input::TouchEnd(int64_t id) {
  if (Touch* t = FindTouch(id)) t->up = true;
}

void Input::KeyPress(Key key) {
  if (!next.keysHeld[Index(key)]) next.keysDown[Index(key)] = true;
  next.keysHeld[Index(key)] = true;
}

void Input::KeyRelease(Key key) {
  if (next.keysHeld[Index(key)]) next.keysUp[Index(key)] = true;
  next.keysHeld[Index(key)] = false;
}

void Input::SetModifiers(KeyModifiers held) { next.modifiers = held; }

KeyModifiers Input::Modifiers() const {
  KeyModifiers held = frame.modifiers;
  held.shift |= KeyHeld(Key::LeftShift) || KeyHeld(Key::RightShift);
  held.ctrl |= KeyHeld(Key::LeftCtrl) || KeyHeld(Key::RightCtrl);
  held.alt |= KeyHeld(Key::LeftAlt) || KeyHeld(Key::RightAlt);
  return held;
}

void Input::TypeText(std::string_view utf8) { next.text.append(utf8); }

void Input::ReleaseAll() {
  for (int b = 0; b < 2; ++b) PointerRelease(static_cast<MouseButton>(b));
  // Held keys must be copied to keysUp before they are cleared, or their release would not show.
  next.keysUp |= next.keysHeld;
  next.keysHeld.reset();
  next.modifiers = {};
  for (Touch& t : next.touches) t.up = true;
}

int Input::TouchCount() const {
  return static_cast<int>(
      std::count_if(frame.touches.begin(), frame.touches.end(), [](const Touch& t) { return !t.up; }));
}

void Input::BeginFrame() {
  // World positions are worked out before the copy, and anew each frame even for a still pointer,
  // as the mapping may have changed.
  if (toWorld) {
    next.pointerWorld = toWorld(next.pointer);
    for (Touch& t : next.touches) t.world = toWorld(t.screen);
  }
  frame = next;
  for (ButtonState& b : next.buttons) b.down = b.up = false;
  next.wheel = 0;
  // Erased only after the copy, so `frame` shows an ended touch once, with up set.
  std::erase_if(next.touches, [](const Touch& t) { return t.up; });
  for (Touch& t : next.touches) t.down = false;
  next.keysDown.reset();
  next.keysUp.reset();
  next.text.clear();
}

}  // namespace ambrel
