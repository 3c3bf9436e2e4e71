// Presses driven by code: callers queue presses, releases, moves and waits at world positions, and
// while scripted input is on the pointer dispatcher advances the queue once a frame and takes the
// pointer from it instead of the device. A scripted press thus meets the same hit test, order and
// whitelist as a finger. The queue and the pointer last for the run and outlive scene changes; the
// application resets them as a run starts and ends.
#pragma once

#include <glm/vec3.hpp>

#include <deque>
#include <optional>

namespace ambrel {

class Autoplay {
 public:
  struct Action {
    enum class EType { Press, Release, Move, Wait };
    EType type = EType::Wait;
    glm::vec3 position{0};
    glm::vec3 startPosition{0};
    float time = 0;  // duration of a wait, or what is left while pending
    float speed = 0;
    float startTime = 0;
  };

  static constexpr float kMoveSpeed = 5;
  static constexpr float kTapLookSeconds = 0.1f;

  static inline bool isActive = false;
  static inline bool isManualStep = false;
  static inline glm::vec3 mousePosition{0};
  static inline bool isMouseDown = false;
  static inline bool isMouseUp = false;
  static inline bool AnalizerLogEnabled = false;
  static inline bool StepByStepMode = false;

  static void Press(float x, float y, float z);
  static void Release(float x, float y, float z);
  static void Click(float x, float y, float z);
  static void Move(float x, float y, float z, float seconds = 0);
  static void MoveAndClick(float x, float y, float z);
  static void Wait(float seconds);
  // Starts the cursor's tap look; the position is not used.
  static void Marker(float x, float y, float z);
  static bool IsClicking() { return clickedTimer > 0; }
  static bool IsQueueEmpty() { return queue.empty() && !pending; }

  // One frame of the script; the dispatcher calls it.
  static void Process(float dt);
  // Back to how the process began: nothing queued, scripted input off.
  static void Reset();

 private:
  static void Start(Action action);

  static inline std::deque<Action> queue;
  static inline std::optional<Action> pending;
  static inline float clickedTimer = 0;
};

}  // namespace ambrel
