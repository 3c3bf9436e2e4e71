// The looks of the obstacles that act by themselves: the Terminator's lightning onto the deck, the
// Spawner's swirl as it sends out a card, the Rotten card's puff as it spoils the deck. Each is a
// short-lived picture that removes itself; the rules never wait for one.
#pragma once

#include <glm/vec3.hpp>

namespace ambrel {

class Object;

namespace obstacle_effects {

void Lightning(Object& parent, glm::vec3 from, glm::vec3 to);
void Swirl(Object& parent, glm::vec3 at);
void Puff(Object& parent, glm::vec3 at, float size);
// Fades everything drawn on an object and its children.
void FadeAll(Object& o, float seconds, float delay = 0);
// Moves everything drawn on an object and its children onto the layer above the cards.
void RaiseAboveCards(Object& o);

}  // namespace obstacle_effects
}  // namespace ambrel
