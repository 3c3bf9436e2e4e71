#include <cstdlib>

#include "app/asset_bundle_loader.h"
#include "app/sound_controller.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "journey.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// The tune that the music source plays, empty when it is silent or stopped.
std::string Music() {
  SoundController* sound = SoundController::Instance();
  AudioSource* source = sound ? sound->MusicSource() : nullptr;
  if (!source || !source->IsPlaying() || !source->Clip() || source->Volume() <= 0) return "";
  return source->Clip()->Name();
}

bool TableReady() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

using MusicJourney = Journey;

// The rooms' tune at the start-up screen and the house, the location's at its table; the switch in the
// settings silences it at once and for the next start too.
TEST_F(MusicJourney, TheTuneFollowsTheScreensAndTheSwitchHoldsAcrossARestart) {
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  game->Wait(1);
  EXPECT_EQ(Music(), "music_rooms");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor(TableReady, 10));
  game->Wait(1.5);
  EXPECT_EQ(Music(), "music_paris");
  EXPECT_FLOAT_EQ(SoundController::Instance()->MusicSource()->Volume(), SoundController::defaultMusicVolume);

  HandOver::Instance().hooks.tryChangeScene({"house"});
  ASSERT_TRUE(game->Until("rooms/settings_btn", 15));
  game->Wait(1.5);
  EXPECT_EQ(Music(), "music_rooms");
  Tap("rooms/settings_btn");
  Tap("root/music_root/music_shadow");
  game->Wait(0.1);
  EXPECT_EQ(Music(), "");

  Launch();
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  game->Wait(1);
  EXPECT_EQ(Music(), "");
}

// Each location's table stands on its own picture and plays its own tune; the picture of the table
// before goes with it.
TEST_F(MusicJourney, EachLocationsTableShowsItsPictureAndPlaysItsTune) {
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  std::string before;
  for (const LocationData& location : GameData::Locations()) {
    SolitaireInitOptions options;
    options.section = ESection::Main;
    options.locationName = location.Id();
    HandOver::Instance().solitaire = options;
    ASSERT_TRUE(HandOver::Instance().hooks.tryChangeScene({"solitaire_new"}));
    game->Wait(1);
    ASSERT_TRUE(game->WaitFor(TableReady, 10)) << location.Id();
    game->Wait(1.5);
    for (const char* part : {"background/center", "background/left", "background/right"}) {
      Object* picture = game->FindActive(part);
      ASSERT_TRUE(picture) << part;
      EXPECT_EQ(picture->Get<SpriteRenderer>()->picture.atlas, "level_bkg_" + location.Id());
    }
    EXPECT_EQ(Music(), "music_" + location.Id());
    if (!before.empty()) EXPECT_EQ(AssetBundleLoader::Instance()->Find("level_bkg_" + before), nullptr) << before;
    before = location.Id();
    if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/" + location.Id() + ".png");
  }
}

}  // namespace
}  // namespace ambrel
