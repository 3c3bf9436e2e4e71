// What the player's fingers, mouse and keyboard did, as one state that everything reads during a frame.
// Nothing is consumed: every reader sees the same presses. Events are fed in between frames (by the
// window's event pump, or by the driver) and become the frame's state when the frame begins, so a press
// and its release fed before one frame are both seen in that frame.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

// The keys the game and its tools look at. Escape is also the phone's back key.
enum class Key : uint8_t {
  // clang-format off
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Enter, Backspace, Tab, Space, Delete, Home, End, Left, Right, Up, Down,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, Equals, Minus,
  // clang-format on
  Count
};

// "a", "0", "f5", "escape" (or "back"), "left_shift", "equals", ...
std::string_view KeyName(Key key);
std::optional<Key> KeyByName(std::string_view name);

enum class MouseButton : uint8_t { Primary, Secondary };

// Shift, Ctrl and Alt, on either side of the keyboard.
struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false;
  bool operator==(const KeyModifiers&) const = default;
};

// down and up tell what happened during the frame; held whether it is down at the frame's end. A press
// and its release in one frame give down and up with held false.
struct ButtonState {
  bool down = false;
  bool held = false;
  bool up = false;
};

struct Touch {
  int64_t id = 0;
  glm::vec2 screen{0};  // pixels, from the window's top left
  glm::vec2 world{0};
  bool down = false;  // began this frame
  bool up = false;    // ended this frame; the touch is gone in the next
};

class Input {
 public:
  // Feeding, between frames. Positions are in window pixels from the top left.
  void PointerMove(glm::vec2 screen);
  void PointerPress(MouseButton button = MouseButton::Primary);
  void PointerRelease(MouseButton button = MouseButton::Primary);
  void Wheel(float steps);  // positive away from the player
  void TouchBegin(int64_t id, glm::vec2 screen);
  void TouchMove(int64_t id, glm::vec2 screen);
  void TouchEnd(int64_t id);
  void KeyPress(Key key);
  void KeyRelease(Key key);
  // The modifiers as the window counts them with each key, which also knows of those pressed before
  // it had the keyboard.
  void SetModifiers(KeyModifiers held);
  void TypeText(std::string_view utf8);
  // Forgets what is held, as when the window loses focus and its releases are never seen.
  void ReleaseAll();

  // Makes what was fed since the last call the state of the frame that begins.
  void BeginFrame();
  // How window pixels map to world units; the camera sets it. Applied at BeginFrame.
  void SetScreenToWorld(std::function<glm::vec2(glm::vec2)> convert) { toWorld = std::move(convert); }

  // Reading, during the frame.
  glm::vec2 PointerScreen() const { return frame.pointer; }
  glm::vec2 PointerWorld() const { return frame.pointerWorld; }
  const ButtonState& Button(MouseButton button = MouseButton::Primary) const {
    return frame.buttons[static_cast<int>(button)];
  }
  bool PointerDown() const { return Button().down; }
  bool PointerHeld() const { return Button().held; }
  bool PointerUp() const { return Button().up; }
  float WheelSteps() const { return frame.wheel; }
  // Every finger seen this frame, those that ended in it too.
  const std::vector<Touch>& Touches() const { return frame.touches; }
  // Fingers on the screen now.
  int TouchCount() const;
  bool KeyDown(Key key) const { return frame.keysDown[Index(key)]; }
  bool KeyHeld(Key key) const { return frame.keysHeld[Index(key)]; }
  bool KeyUp(Key key) const { return frame.keysUp[Index(key)]; }
  bool BackPressed() const { return KeyDown(Key::Escape); }
  // Held at the frame's end, by their keys or as the window last told.
  KeyModifiers Modifiers() const;
  // Text typed this frame, UTF-8.
  const std::string& Text() const { return frame.text; }

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

  struct State {
    glm::vec2 pointer{0};
    glm::vec2 pointerWorld{0};
    std::array<ButtonState, 2> buttons;
    float wheel = 0;
    std::vector<Touch> touches;
    std::bitset<kKeys> keysDown, keysHeld, keysUp;
    KeyModifiers modifiers;
    std::string text;
  };
  Touch* FindTouch(int64_t id);

  State next;   // being fed
  State frame;  // being read
  std::function<glm::vec2(glm::vec2)> toWorld;
};

}  // namespace ambrel
