/*
 * Runs a list of requirements over a layout and gathers their complaints into one message; one
 * such requirement checks that cards touch the table. Both checks clear the caller's message, so
 * success leaves it empty. The card check turns each collider into a world-space box and compares
 * that with the table's box.
 */
#include "devtools/level_validator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/object.h"

namespace ambrel {

bool LevelValidator::Validate(std::string& message) {
  message.clear();
  bool valid = true;
  for (auto& requirement : Requirements) {
    std::string line;
    if (requirement->Validate(line)) continue;
    valid = false;
    message += (message.empty() ? "" : "\n") + line;
  }
  return valid;
}

Bounds AreCardsInsideTable::ColliderBounds(const Object& object) {
  const auto* collider = object.Get<BoxCollider>();
  glm::vec2 half = collider ? collider->size * 0.5f : glm::vec2(0);
  glm::vec2 offset = collider ? collider->offset : glm::vec2(0);
  // The box starts inside out, so the first corner sets both ends. Taking all four corners keeps
  // it right when the object is turned; without a collider they coincide and the extents are zero.
  glm::vec3 low(INFINITY), high(-INFINITY);
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      glm::vec3 corner = object.transform().LocalToWorld({offset.x + sx * half.x, offset.y + sy * half.y, 0});
      low = glm::min(low, corner);
      high = glm::max(high, corner);
    }
  return {(low + high) * 0.5f, (high - low) * 0.5f};
}

bool AreCardsInsideTable::Validate(std::string& message) {
  // Flat on the table: only x and y count.
  auto overlaps = [](const Bounds& a, const Bounds& b) {
    return std::fabs(a.center.x - b.center.x) <= a.extents.x + b.extents.x &&
           std::fabs(a.center.y - b.center.y) <= a.extents.y + b.extents.y;
  };
  std::vector<const Object*> outside;
  for (const Object* card : allCards)
    if (card && !overlaps(ColliderBounds(*card), bounds)) outside.push_back(card);
  message.clear();
  if (outside.empty()) return true;
  message = fmt::format("Found: {} card(s) outside table!\n", outside.size());
  for (const Object* card : outside) message += "- " + card->Name() + " ";
  return false;
}

}  // namespace ambrel
