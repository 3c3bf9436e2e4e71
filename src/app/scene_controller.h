// The one scene switcher: a screen asks it for another screen, and it fades the display to black,
// unloads every scene but the root scene, loads the new ones next to the root, makes the last of them
// active and fades back in. A second form swaps one named scene for another under the same fades.
// From a request until the new screen has cleared, further requests are refused, and the caller learns it
// from the result.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class Object;

class SceneController : public Component {
 public:
  static constexpr const char* kRootScene = "bootstrap";

  static SceneController* Instance();

  // True when the switch has started, not when it has finished.
  bool TryChangeScene(const std::string& scene) { return TryChangeScene(std::vector<std::string>{scene}); }
  bool TryChangeScene(std::vector<std::string> scenes);
  bool TryChangeAdditiveScenes(std::string toLoad, std::string toUnload);
  // No fade: in the next frame every scene but the root gives way to this one, which becomes active.
  // The level editor and the table it tests change to each other so.
  static void LoadDirectly(const std::string& scene);
  // Black at once, no fade-out and nothing unloaded; fades in after the load.
  void StartScene(std::vector<std::string> scenes);

  bool IsFading() const { return isFading; }
  // From a request until the new screen has cleared: the fades, and the unloads and loads between them
  // under the black cover.
  bool IsChanging() const { return isFading || alpha > 0; }
  float Alpha() const { return alpha; }

  Event<> BeforeSceneUnload;
  Event<> AfterSceneLoad;

  float fadeDuration = 0.3f;
  // The black cover and the loading icon over it, authored in the root scene.
  Ref<Object> cover;
  Ref<Object> loadingIcon;

  void Fields(FieldVisitor& f) override;

 protected:
  void Awake() override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;

 private:
  Routine Fade(float to);
  Routine Switch(std::vector<std::string> scenes);
  Routine Swap(std::string toLoad, std::string toUnload);
  Routine Begin(std::vector<std::string> scenes);
  Routine LoadNamed(std::vector<std::string> scenes);
  Routine PicturesDecoded();
  void ShowCover();

  bool isFading = false;
  float alpha = 0;
};

}  // namespace ambrel
