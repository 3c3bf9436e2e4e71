// A table with its effects beside it, and the figures that the effects show: the booster banner and
// the pinwheel. The host records the boosters spent.
#pragma once

#include "app/asset_references.h"
#include "app/localized_label.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "state/installed.h"
#include "state/strings.h"
#include "table/table_fixture.h"
#include "table_effects/table_effects.h"

namespace ambrel::test {

class EffectsTest : public TableTest {
 protected:
  // The banner's words come from the game's string table.
  FeaturesData features;
  Installed<FeaturesData>::Scope featuresInUse{features};
  Strings strings{AMBREL_CONTENT_DIR, "en"};
  Installed<Strings>::Scope stringsInUse{strings};
  TableEffects* effects = nullptr;
  Object* banner = nullptr;
  Object* fxRoot = nullptr;

  void SetUp() override {
    banner = &CreateObject("booster_info");
    banner->SetActive(false);
    CreateObject("shade", banner).Add<SpriteRenderer>();
    Object& text = CreateObject("text", banner);
    text.Add<TextRenderer>();
    text.Add<LocalizedLabel>();
    Object& icon = CreateObject("icon", banner);
    icon.transform().SetWorldPosition({-3, 2, 0});
    icon.Add<SpriteRenderer>();
    icon.Add<ABSpriteReference>();
    Object& fx = CreateObject("boosters_fx");
    fxRoot = &fx;
    Object& pinwheel = CreateObject("pinwheel", &fx);
    pinwheel.Add<SpriteRenderer>();
    pinwheel.SetActive(false);
    CreateObject("pinwheel_glow_x4", &pinwheel).Add<SpriteRenderer>();
    onMade = [this](SolitaireController& l) {
      effects = &l.object().Add<TableEffects>();
      effects->boosterInfo = *banner;
      effects->boostersFxRoot = *fxRoot;
    };
  }

  // The level and its effects gone, for a fresh one.
  void DestroyLevel() {
    if (!level) return;
    Destroy(level->object());
    game.Step();
    level = nullptr;
    effects = nullptr;
  }

  std::string BannerKey() { return banner->Find("text")->Get<LocalizedLabel>()->key; }
  std::string BannerIcon() { return banner->Find("icon")->Get<ABSpriteReference>()->sprite; }
};

}  // namespace ambrel::test
