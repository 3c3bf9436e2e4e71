/*
 * Plays a queue of scripted pointer actions, at most one started per frame. The calling methods
 * append to the queue; Process takes an action from its front and Start either raises a one-frame
 * flag or parks the action in pending, where it holds back the rest until its time runs out. All
 * state is static and shared by every caller.
 */
#include "app/autoplay.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace ambrel {

using EType = Autoplay::Action::EType;

void Autoplay::Press(float x, float y, float z) { queue.push_back({.type = EType::Press, .position = {x, y, z}}); }

void Autoplay::Release(float x, float y, float z) { queue.push_back({.type = EType::Release, .position = {x, y, z}}); }

// Press and release are two queue entries, so they take effect in separate frames and a reader of
// the flags sees the button go down before it comes up.
void Autoplay::Click(float x, float y, float z) {
  Press(x, y, z);
  Release(x, y, z);
}

void Autoplay::Move(float x, float y, float z, float seconds) {
  // A time of zero, the default, asks Start to work out the duration from the distance.
  queue.push_back({.type = EType::Move, .position = {x, y, z}, .time = seconds, .speed = kMoveSpeed});
}

void Autoplay::MoveAndClick(float x, float y, float z) {
  Move(x, y, z);
  Click(x, y, z);
}

void Autoplay::Wait(float seconds) { queue.push_back({.type = EType::Wait, .time = seconds}); }

void Autoplay::Marker(float, float, float) { clickedTimer = kTapLookSeconds; }

// At most one action starts a frame, and the frame in which a move or wait ends starts nothing new.
void Autoplay::Process(float dt) {
  // The flags last for one Process call, so they have to be read before the next one.
  isMouseDown = false;
  isMouseUp = false;
  if (pending) {
    pending->time -= dt;
    bool done = pending->time <= 0;
    if (pending->type == EType::Move) {
      if (done) {
        mousePosition = pending->position;
      } else {
        // With startTime 0.4 and 0.3 left, f is 0.25, a quarter of the way. A move of zero length
        // never gets here, since it is done at its first step.
        float f = 1 - pending->time / pending->startTime;
        mousePosition = pending->startPosition + (pending->position - pending->startPosition) * f;
      }
    }
    if (done) pending.reset();
  } else if (!queue.empty()) {
    // Copied out, because pop_front destroys the element that a reference would point to.
    Action action = queue.front();
    queue.pop_front();
    Start(action);
  }
  if (clickedTimer > 0) clickedTimer -= dt;
}

void Autoplay::Start(Action action) {
  switch (action.type) {
    case EType::Press:
      isMouseDown = true;
      Marker(action.position.x, action.position.y, action.position.z);
      break;
    case EType::Release: isMouseUp = true; break;
    case EType::Move:
      // Taken when the move starts, not when it is queued, so it follows from wherever earlier
      // actions left the pointer.
      action.startPosition = mousePosition;
      // A longer way is walked faster: the time grows with the square root of the distance.
      if (action.time <= 0 && action.speed > 0)
        action.time = std::sqrt(glm::distance(action.startPosition, action.position)) / action.speed;
      // Must come after the time is worked out, as Process divides by it. A distance of 4 gives 2
      // / 5 = 0.4 seconds, a distance of 16 gives 0.8.
      action.startTime = action.time;
      pending = action;
      break;
    case EType::Wait:
      action.startTime = action.time;
      pending = action;
      break;
  }
}

void Autoplay::Reset() {
  isActive = false;
  isManualStep = false;
  mousePosition = glm::vec3(0);
  isMouseDown = false;
  isMouseUp = false;
  AnalizerLogEnabled = false;
  StepByStepMode = false;
  queue.clear();
  pending.reset();
  clickedTimer = 0;
}

}  // namespace ambrel
