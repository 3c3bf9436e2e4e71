// A run of the game without a window and with a profile of its own, and the small screen objects that
// the reward widgets look for by name.
#pragma once

#include "app/button_standard.h"
#include "app/counters.h"
#include "app/small_visuals.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "state/init_options.h"
#include "state/state_fixture.h"
#include "support/test_game.h"

namespace ambrel::test {

class RewardsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    WriteTexts();
    Start();
  }
  // The screens go before the profile, as when the game closes.
  void TearDown() override {
    game.engine().scenes().UnloadAll();
    StateTest::TearDown();
  }

  // Texts the screens under test show.
  void WriteTexts() const {
    WriteContent("lang/en.txt", "app_version_info = Version {0}\nsettings_player_id_info = Player ID: {0}\n");
  }
  // A text with a rolling number on it.
  static Object& Number(const char* name, Object* parent) {
    Object& o = CreateObject(name, parent);
    o.Add<TextRenderer>();
    o.Add<RollingCounter>();
    return o;
  }
  // A hidden template: a picture that can bob.
  static Object& Picture(const char* name, Object* parent = nullptr) {
    Object& o = CreateObject(name, parent);
    o.Add<SpriteRenderer>();
    o.Add<SoftFloatVertical>().SetEnabled(false);
    o.SetActive(false);
    return o;
  }
  static std::string TextOf(const Object& o) { return o.Need<TextRenderer>().text; }

  TestGame game;
};

}  // namespace ambrel::test
