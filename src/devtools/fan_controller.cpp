/*
 * Lays a row of card sprites along a quadratic curve through three draggable handles. The handles
 * follow the pointer in their own update, and Layout reads their positions afresh, so whoever
 * moves a handle or changes the number of cards has to call Layout afterwards. The holder's
 * children, named "1" upwards, are the only record of the count: adding, removing and laying out
 * all work from those names, which must stay without gaps. The handle references have to be set
 * before a pose is asked for.
 */
#include "devtools/fan_controller.h"

#include <cmath>

#include "app/input_controller.h"
#include "engine/collider.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"

namespace ambrel {

AMBREL_COMPONENT(FanController);
AMBREL_COMPONENT(EditorFanNode);

namespace {

constexpr float kCardZStep = 0.1f;
constexpr glm::vec2 kCardSize{1.36f, 2.06f};

}  // namespace

void EditorFanNode::Update(float) {
  const Input& input = Engine::Current().input();
  glm::vec2 pointer = input.PointerWorld();
  if (input.PointerDown()) {
    std::vector<Collider*> hits = PointTest(pointer);
    auto* own = object().Get<BoxCollider>();
    // Only the first collider hit takes the press, so of two overlapping handles just one is
    // dragged.
    if (!hits.empty() && hits.front() == own) dragLocked = true;
  }
  // Read after the press, so a click that begins and ends within one frame moves nothing.
  if (input.PointerUp()) dragLocked = false;
  if (!dragLocked) return;
  glm::vec3 at = transform().WorldPosition();
  transform().SetWorldPosition({pointer.x, pointer.y, at.z});
}

void FanController::Awake() {
  cardsHolder = &CreateObject("holder", &object());
  object().Add<BoxCollider>().size = kArea;
}

int FanController::Size() const {
  Object* holder = cardsHolder.Get();
  return holder ? static_cast<int>(holder->ChildCount()) : 0;
}

glm::vec3 FanController::First() const { return firstGO->transform().WorldPosition(); }
glm::vec3 FanController::Middle() const { return middleGO->transform().WorldPosition(); }
glm::vec3 FanController::Last() const { return lastGO->transform().WorldPosition(); }
void FanController::SetFirst(glm::vec3 at) { firstGO->transform().SetWorldPosition(at); }
void FanController::SetMiddle(glm::vec3 at) { middleGO->transform().SetWorldPosition(at); }
void FanController::SetLast(glm::vec3 at) { lastGO->transform().SetWorldPosition(at); }

void FanController::AddCard() {
  if (Size() >= kMaxCards) return;
  Object& card = CreateObject(std::to_string(Size() + 1), cardsHolder.Get());
  auto& sprite = card.Add<SpriteRenderer>();
  sprite.SetSprite(cardAtlas, cardSprite);
  sprite.size = kCardSize;
  sprite.layer = Layer::Cards;
  sprite.order = kCardOrder;
}

void FanController::RemoveCard() {
  if (Size() <= kMinCards) return;
  if (Object* last = cardsHolder->Find(std::to_string(Size()))) {
    // Gone from the count at once: the destruction itself waits for the frame's end.
    last->SetParent(nullptr);
    Destroy(*last);
  }
}

glm::vec2 FanController::CurvePoint(glm::vec2 f, glm::vec2 m, glm::vec2 l, float t) {
  // At t = 0.5 the terms sum to f + (2m - 1.5f - 0.5l) + (0.5f - m + 0.5l) = m, and at t = 1 to l.
  glm::vec2 a = 4.0f * m - 3.0f * f - l;
  glm::vec2 g = 2.0f * f - 4.0f * m + 2.0f * l;
  return f + t * a + t * t * g;
}

float FanController::AngleDistance(float from, float to) {
  // From 350 to 10, r is 340 and the result +20; from 10 to 350 it is -20. An exact half turn from
  // 0 to 180 gives -180.
  float r = std::fmod(std::fabs(to - from), 360.0f);
  if (r < 360 - r) return from <= to ? r : -r;
  return from <= to ? -(360 - r) : 360 - r;
}

glm::vec3 FanController::CardPose(int i) const {
  int n = Size();
  float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
  glm::vec3 f = First(), m = Middle(), l = Last();
  glm::vec2 p = CurvePoint({f.x, f.y}, {m.x, m.y}, {l.x, l.y}, t);
  float turn = n > 1 ? static_cast<float>(i) * AngleDistance(firstAngle, lastAngle) / static_cast<float>(n - 1) : 0;
  // Whole degrees, rounded down: -2.2 becomes -3.
  return {p.x, p.y, std::floor(firstAngle + turn)};
}

void FanController::Layout() {
  int n = Size();
  for (int i = 0; i < n; ++i) {
    Object* card = cardsHolder->Find(std::to_string(i + 1));
    if (!card) continue;
    glm::vec3 pose = CardPose(i);
    // Each card gets its own depth, the tenth at -0.9, so that neighbours never share one.
    card->transform().SetWorldPosition({pose.x, pose.y, -kCardZStep * static_cast<float>(i)});
    glm::vec3 euler = card->transform().LocalEulerAngles();
    card->transform().SetLocalEulerAngles({euler.x, euler.y, pose.z});
  }
}

}  // namespace ambrel
