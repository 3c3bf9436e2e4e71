/*
 * FeedSdlEvent takes one SDL event at a time and calls the matching Input method, translating key
 * and button codes through ToKey and ToButton. Codes those two don't know come back empty, and the
 * press or release is dropped. Positions reach Input in window units, with fingers scaled up from
 * fractions first.
 */
#include "engine/sdl_input.h"

#include <SDL.h>

namespace ambrel {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  Key key;
};

// Several SDL codes may share one Key, as the two Enter keys do, so the table can't be read
// backwards to a single code.
constexpr KeyPair kKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_AC_BACK, Key::Escape},
    {SDLK_RETURN, Key::Enter},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_SPACE, Key::Space},
    {SDLK_DELETE, Key::Delete},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftCtrl},
    {SDLK_RCTRL, Key::RightCtrl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_KP_EQUALS, Key::Equals},
    {SDLK_MINUS, Key::Minus},
    {SDLK_KP_MINUS, Key::Minus},
};

// The three ranges rely on Key declaring its letters, digits and function keys in unbroken runs in
// SDL's order: SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2.
std::optional<Key> ToKey(SDL_Keycode code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  for (const KeyPair& p : kKeys)
    if (p.sdl == code) return p.key;
  return std::nullopt;
}

std::optional<MouseButton> ToButton(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return MouseButton::Primary;
  if (button == SDL_BUTTON_RIGHT) return MouseButton::Secondary;
  return std::nullopt;
}

}  // namespace

void FeedSdlEvent(Input& input, const SDL_Event& e, glm::vec2 windowPixels) {
  switch (e.type) {
    case SDL_MOUSEMOTION: input.PointerMove({e.motion.x, e.motion.y}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (auto b = ToButton(e.button.button)) {
        // Moves first, so the press or release happens at the event's own position even if no
        // motion event came before it.
        input.PointerMove({e.button.x, e.button.y});
        if (e.type == SDL_MOUSEBUTTONDOWN)
          input.PointerPress(*b);
        else
          input.PointerRelease(*b);
      }
      break;
    case SDL_MOUSEWHEEL:
      input.Wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
      // A finger at x 0.5 in a window 1080 wide lands at 540.
      input.TouchBegin(e.tfinger.fingerId, {e.tfinger.x * windowPixels.x, e.tfinger.y * windowPixels.y});
      break;
    case SDL_FINGERMOTION:
      input.TouchMove(e.tfinger.fingerId, {e.tfinger.x * windowPixels.x, e.tfinger.y * windowPixels.y});
      break;
    case SDL_FINGERUP: input.TouchEnd(e.tfinger.fingerId); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Set before the key itself, so that Input has the modifiers of this event when the press
      // arrives; keys unknown to ToKey update them too.
      input.SetModifiers({(e.key.keysym.mod & KMOD_SHIFT) != 0, (e.key.keysym.mod & KMOD_CTRL) != 0,
                          (e.key.keysym.mod & KMOD_ALT) != 0});
      if (auto k = ToKey(e.key.keysym.sym)) {
        if (e.type == SDL_KEYDOWN)
          input.KeyPress(*k);
        else
          input.KeyRelease(*k);
      }
      break;
    case SDL_TEXTINPUT: input.TypeText(e.text.text); break;
    case SDL_WINDOWEVENT:
      // Releases made while another window has the focus may not arrive here, which would leave
      // keys held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAll();
      break;
    default: break;
  }
}

}  // namespace ambrel
