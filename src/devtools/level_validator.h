// Checks a layout before it is stored: a list of requirements, each of which says whether it holds and
// why not. The editor runs it at every save and logs what fails as a warning.
#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ambrel {

class Object;

class ILevelValidatorRequirement {
 public:
  virtual ~ILevelValidatorRequirement() = default;
  virtual bool Validate(std::string& message) = 0;
};

class LevelValidator {
 public:
  LevelValidator() = default;
  explicit LevelValidator(std::vector<std::unique_ptr<ILevelValidatorRequirement>> requirements)
      : Requirements(std::move(requirements)) {}

  std::vector<std::unique_ptr<ILevelValidatorRequirement>> Requirements;

  // Every requirement in order, none skipped after a failure: one line of the message for each that fails.
  bool Validate(std::string& message);
};

// An axis-aligned box: its centre and half its size.
struct Bounds {
  glm::vec3 center{0};
  glm::vec3 extents{0};
};

// Every card touches the table: a card that lies partly on it counts as on it; depth plays no part.
class AreCardsInsideTable : public ILevelValidatorRequirement {
 public:
  AreCardsInsideTable(Bounds bounds, std::vector<Object*> allCards) : bounds(bounds), allCards(std::move(allCards)) {}

  bool Validate(std::string& message) override;
  // The box round an object's box collider, as it lies in the world.
  static Bounds ColliderBounds(const Object& object);

  Bounds bounds;
  std::vector<Object*> allCards;
};

}  // namespace ambrel
