// Pressable objects laid out by hand, and a finger that presses them through the real input path.
#pragma once

#include "app/button_standard.h"
#include "app/input_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"
#include "state/installed.h"
#include "state/strings.h"
#include "support/test_game.h"

#include <string>
#include <vector>

namespace ambrel {

// The game's string table, for screens whose texts show keys.
struct ShippedStrings {
  ShippedStrings() { Strings::LoadLanguage("en"); }
  FeaturesData features;
  Installed<FeaturesData>::Scope featuresInUse{features};
  Strings strings{AMBREL_CONTENT_DIR, "en"};
  Installed<Strings>::Scope stringsInUse{strings};
};

// A dispatcher on a screen whose pixels are world units, with nothing left of an earlier test.
inline InputController& StartDispatcher(TestGame& game) {
  InputController::ResetProcessState();
  game.engine().input().SetScreenToWorld([](glm::vec2 p) { return p; });
  return CreateObject("input").Add<InputController>();
}

// A press and its release, in two frames or in one.
inline void TapAt(TestGame& game, glm::vec2 at, bool oneFrame = false) {
  Input& input = game.engine().input();
  input.PointerMove(at);
  input.PointerPress();
  if (!oneFrame) game.Step();
  input.PointerRelease();
  game.Step();
}

class PressTest : public GameTest {
 protected:
  PressTest() : dispatcher(&StartDispatcher(game)) {}
  ~PressTest() override { InputController::ResetProcessState(); }

  // A 1 x 1 button at `at`, drawn at that layer and order, that writes its presses and clicks down.
  ButtonStandard& Button(const std::string& name, glm::vec2 at, int order = 0, Layer layer = Layer::UI,
                         Object* parent = nullptr) {
    Object& o = CreateObject(name, parent);
    o.transform().SetLocalPosition({at, 0});
    auto& sprite = o.Add<SpriteRenderer>();
    sprite.layer = layer;
    sprite.order = order;
    o.Add<BoxCollider>();
    auto& button = o.Add<ButtonStandard>();
    button.onPress.Add(o, [this, name] { said.push_back(name + " press"); });
    button.onClick.Add(o, [this, name] { said.push_back(name + " click"); });
    return button;
  }

  void Press(glm::vec2 at) {
    game.engine().input().PointerMove(at);
    game.engine().input().PointerPress();
    game.Step();
  }
  void Release(glm::vec2 at) {
    game.engine().input().PointerMove(at);
    game.engine().input().PointerRelease();
    game.Step();
  }
  void Tap(glm::vec2 at) { TapAt(game, at); }
  std::vector<std::string> Said() { return std::exchange(said, {}); }

  InputController* dispatcher = nullptr;
  std::vector<std::string> said;
};

}  // namespace ambrel
