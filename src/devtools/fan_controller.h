// The level editor's card fan: three handles that a developer drags, and a row of card backs laid along
// the curve from the first handle through the middle one to the last, turning from a start angle to an
// end angle. The editor turns the fan into table cards and closes it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

#include "app/button_base.h"
#include "engine/ref.h"

namespace ambrel {

class Object;

// One handle: dragged while the primary button, gone down on its own collider, is held.
class EditorFanNode : public ButtonBase {
 public:
  bool dragLocked = false;

 protected:
  void Update(float dt) override;
};

// The fan's whole area is pressable, so that a click on it ends the fan.
class FanController : public ButtonBase {
 public:
  static constexpr int kMinCards = 3, kMaxCards = 30, kFirstCards = 10;
  static constexpr glm::vec2 kArea{20, 15};
  static constexpr int kHandleOrder = 800, kCardOrder = 799;

  Ref<Object> cardsHolder;
  float firstAngle = 0;
  float lastAngle = 0;
  bool firstDrag = false;
  Ref<Object> firstGO, middleGO, lastGO;
  // The atlas and sprite of the cards' backs.
  std::string cardAtlas = "editor", cardSprite = "fan_card";

  int Size() const;
  glm::vec3 First() const;
  glm::vec3 Middle() const;
  glm::vec3 Last() const;
  void SetFirst(glm::vec3 at);
  void SetMiddle(glm::vec3 at);
  void SetLast(glm::vec3 at);

  void AddCard();
  void RemoveCard();
  // Lays the cards on the curve through the handles, turning them the short way from the first angle
  // to the last.
  void Layout();
  // The world pose of fan card i (0 ..), x, y and z rotation.
  glm::vec3 CardPose(int i) const;

  // The curve through F at 0, M at 0.5 and L at 1.
  static glm::vec2 CurvePoint(glm::vec2 f, glm::vec2 m, glm::vec2 l, float t);
  // The signed turn from one angle to another, the short way round.
  static float AngleDistance(float from, float to);

 protected:
  void Awake() override;
};

}  // namespace ambrel
