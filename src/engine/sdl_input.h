// Turns the window's events into Input: mouse (both buttons and the wheel), fingers, keys with their
// modifiers, typed text and the loss of focus.
#pragma once

#include <glm/vec2.hpp>

#include "engine/input.h"

union SDL_Event;

namespace ambrel {

// windowPixels is the window's size, by which fingers' positions (fractions of the window) are scaled.
void FeedSdlEvent(Input& input, const SDL_Event& event, glm::vec2 windowPixels);

}  // namespace ambrel
