// The one dispatcher of pointer input on a screen. Each frame it finds the pressable objects under the
// pointer, picks the one drawn on top, and tells it of hover, press, release, click and swipe. It also
// keeps the tutorial's whitelist: while that is not empty only a listed object takes input, and presses
// and clicks on listed objects are announced. With scripted input on, the pointer and its button come
// from Autoplay and a cursor of its own shows where they are.
#pragma once

#include "app/button_base.h"
#include "engine/clickable.h"
#include "engine/collider.h"
#include "engine/event.h"
#include "engine/ref.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace ambrel {

class Input;
class Object;

class InputController : public Component, public PointerDispatcher {
 public:
  static constexpr float fastForwardTimeScale = 4.0f;
  static constexpr float swipeThreshold = 0.5f;
  static constexpr std::size_t kMaxHits = 30;

  Ref<Object> autoplayCursor;
  Ref<Object> autoplayCursorNormal;
  Ref<Object> autoplayCursorTap;

  ~InputController() override;
  void Fields(FieldVisitor& f) override;

  static InputController* Instance() { return instance; }

  // Whitelist edits take effect at the start of the next dispatcher frame, never in the current one.
  static void AddToWhitelist(Collider& collider);
  static void RemoveFromWhitelist(Collider& collider);
  static void ClearWhitelist();
  static std::vector<Ref<Collider>>& GetWhitelist() { return whitelist; }
  static bool IsWhitelisted(const Collider& collider);
  static inline Event<Collider*> OnWhitelistedColliderPressed;
  static inline Event<Collider*> OnWhitelistedColliderClicked;
  // Counts the presses that have gone down, so that a listener can tell whether a click ends the very
  // press it has already acted on.
  static uint64_t PressSerial() { return pressSerial; }

  void ToggleFastForward();
  bool IsFastForward() const { return fastForward; }
  void ToggleAutoplay();

  // The one collider that the point test reports first there, with neither order nor whitelist.
  static Collider* TopColliderAtPosition(glm::vec2 world);
  // The object a press at `world` would reach now: the top-most pressable, whitelist applied.
  Collider* PickAt(glm::vec2 world) const;

  void Dispatch(const Input& input) override;
  Object* ReceiverAt(glm::vec2 world) const override;
  std::vector<Object*> Pressables() const override;

  // Back to how the process began: no whitelist, nothing queued.
  static void ResetProcessState();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void ApplyWhitelistEdits();
  void ShowScriptedCursor();
  void Swipe(ButtonBase& target, glm::vec2 start, glm::vec2 stop);
  void Unregister();

  Ref<Collider> previousCollider;
  Ref<Collider> pressedCollider;
  bool fastForward = false;
  glm::vec2 swipeStart{0};
  glm::vec2 swipeStop{0};

  static inline InputController* instance = nullptr;
  static inline std::vector<Ref<Collider>> whitelist;
  static inline std::vector<Ref<Collider>> whitelistToAdd;
  static inline std::vector<Ref<Collider>> whitelistToRemove;
  static inline bool clearWhitelistRequest = false;
  static inline uint64_t pressSerial = 0;
  bool pressOnDebugGui = false;  // held since it went down on a debug button
};

}  // namespace ambrel
