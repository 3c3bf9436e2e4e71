#include "app/scene_controller.h"

#include "app/camera_aspect.h"
#include "app/only_instance.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/renderer.h"

#include <chrono>
#include <cmath>
#include <limits>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ambrel {
namespace {

SceneController* instance = nullptr;

// The loading icon turns while the screen is covered, so a long load never looks like a hang.
constexpr float kIconDegreesPerSecond = -180;

// The screen left behind is gone, its pictures too: what the allocator keeps free between its blocks goes
// back to the system while the cover is still up, so that a long session does not keep what each screen
// once needed.
void GiveBackFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

bool NearlyEqual(float a, float b) {
  float scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::max(0.000001f * scale, 8 * std::numeric_limits<float>::denorm_min());
}

// The loading icon is a square of 80 pixels in the screen's bottom right corner, 10 pixels above the
// bottom edge, on every screen shape; its picture is authored at 16:9 and 1080 pixels high.
constexpr float kIconPixels = 80;
constexpr float kIconLiftPixels = 10;
constexpr float kIconAuthoredUnits = 0.8f;

void PlaceIcon(Object& icon) {
  glm::ivec2 screen = Engine::Current().ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  float aspect = static_cast<float>(screen.x) / static_cast<float>(screen.y);
  float halfHeight = CameraAspect::SceneWidth / 2 / std::min(aspect, CameraAspect::WidestAspectRatio);
  float halfWidth = halfHeight * aspect;
  float unit = 2 * halfHeight / static_cast<float>(screen.y);
  float half = kIconPixels / 2 * unit;
  icon.transform().SetLocalPosition({halfWidth - half, -halfHeight + kIconLiftPixels * unit + half, 0});
  icon.transform().SetLocalScale(glm::vec3(kIconPixels * unit / kIconAuthoredUnits));
}

void SetAlphaOfTree(Object& object, float alpha) {
  for (auto* r : object.GetAllInChildren<Renderable>()) r->color.a = alpha;
}

}  // namespace

SceneController* SceneController::Instance() { return instance; }

void SceneController::Fields(FieldVisitor& f) {
  f("fadeDuration", fadeDuration);
  f("cover", cover);
  f("loadingIcon", loadingIcon);
}

void SceneController::Awake() {
  if (!TakeOnlyInstance(instance, *this)) return;
  ShowCover();
}

void SceneController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool SceneController::TryChangeScene(std::vector<std::string> scenes) {
  if (IsChanging()) return false;
  StartRoutine(Switch(std::move(scenes)));
  return true;
}

bool SceneController::TryChangeAdditiveScenes(std::string toLoad, std::string toUnload) {
  if (IsChanging()) return false;
  StartRoutine(Swap(std::move(toLoad), std::move(toUnload)));
  return true;
}

void SceneController::LoadDirectly(const std::string& scene) {
  Scenes& loaded = Engine::Current().scenes();
  for (const std::string& name : loaded.Names())
    if (name != kRootScene) loaded.Unload(name);
  loaded.Load(scene, LoadMode::Beside);
}

void SceneController::StartScene(std::vector<std::string> scenes) {
  if (isFading) return;
  StartRoutine(Begin(std::move(scenes)));
}

// A fade that starts where it should end ends in the same call; otherwise it moves at the speed that
// makes a full fade last fadeDuration, whatever the frame rate.
Routine SceneController::Fade(float to) {
  isFading = true;
  float speed = std::fabs(alpha - to) / fadeDuration;
  while (true) {
    if (NearlyEqual(alpha, to)) {
      isFading = false;
      alpha = to;
      co_return;
    }
    float step = speed * Engine::Current().DeltaTime();
    float left = std::fabs(to - alpha);
    alpha = left <= step ? to : alpha + (to > alpha ? step : -step);
    co_await NextFrame();
  }
}

Routine SceneController::LoadNamed(std::vector<std::string> scenes) {
  Scenes& loaded = Engine::Current().scenes();
  for (const auto& name : scenes) {
    auto began = std::chrono::steady_clock::now();
    co_await loaded.Load(name, LoadMode::Additive);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    Log::Info("[SCENE LOADER] Loading scene {} took: {}s", name, static_cast<float>(ms) / 1000.0f);
  }
  if (loaded.Count() > 0) loaded.SetActive(loaded.At(loaded.Count() - 1));
}

Routine SceneController::Switch(std::vector<std::string> scenes) {
  co_await Fade(1);
  BeforeSceneUnload.Raise();
  Scenes& loaded = Engine::Current().scenes();
  std::vector<std::string> names = loaded.Names();
  for (auto it = names.rbegin(); it != names.rend(); ++it)
    if (*it != kRootScene) co_await loaded.Unload(*it);
  co_await LoadNamed(std::move(scenes));
  AfterSceneLoad.Raise();
  // What the old screens held was given back by their references as they went; one frame lets that settle.
  co_await NextFrame();
  co_await PicturesDecoded();
  GiveBackFreedMemory();
  co_await Fade(0);
}

Routine SceneController::Swap(std::string toLoad, std::string toUnload) {
  co_await Fade(1);
  BeforeSceneUnload.Raise();
  Scenes& loaded = Engine::Current().scenes();
  co_await loaded.Unload(toUnload);
  co_await loaded.Load(toLoad, LoadMode::Additive);
  AfterSceneLoad.Raise();
  co_await NextFrame();
  co_await PicturesDecoded();
  GiveBackFreedMemory();
  co_await Fade(0);
}

Routine SceneController::Begin(std::vector<std::string> scenes) {
  alpha = 1;
  co_await LoadNamed(std::move(scenes));
  AfterSceneLoad.Raise();
  co_await PicturesDecoded();
  GiveBackFreedMemory();
  co_await Fade(0);
}

// The new screen shows whole: the cover stays while its pictures are decoded, which a window's frames
// leave out meanwhile, from the first frame drawn with the new screen on. Without drawing nothing waits.
Routine SceneController::PicturesDecoded() {
  if (!Engine::Current().DrawsEveryFrame()) co_return;
  co_await NextFrame();
  co_await Until([] { return Engine::Current().PicturesPending() == 0; });
}

void SceneController::LateUpdate(float dt) {
  if (Object* icon = loadingIcon.Get(); icon && alpha > 0) {
    glm::vec3 turn = icon->transform().LocalEulerAngles();
    icon->transform().SetLocalEulerAngles({turn.x, turn.y, turn.z + kIconDegreesPerSecond * dt});
  }
  ShowCover();
}

// The cover follows the camera of the active scene, so it hides whatever that scene shows.
void SceneController::ShowCover() {
  Object* shown = cover.Get();
  if (!shown) return;
  bool visible = alpha > 0;
  if (shown->ActiveSelf() != visible) shown->SetActive(visible);
  if (!visible) return;
  if (Object* icon = loadingIcon.Get()) PlaceIcon(*icon);
  if (Scene* active = Engine::Current().scenes().Active())
    if (auto* camera = active->FindComponent<CameraView>())
      shown->transform().SetWorldPosition(camera->transform().WorldPosition());
  SetAlphaOfTree(*shown, alpha);
}

AMBREL_COMPONENT(SceneController);

}  // namespace ambrel
