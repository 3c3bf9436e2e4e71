#include "game/application.h"
#include "journey.h"
#include "platform/stand_in/game_server.h"
#include "services/api_request.h"
#include "services/player_sync.h"
#include "state/init_options.h"
#include "state/player.h"

namespace ambrel {
namespace {

using AccountDeletionJourney = Journey;

// The account was deleted on another device: this one is wiped at its next sync, says so and quits.
TEST_F(AccountDeletionJourney, TheServersWordWipesTheDeviceAndQuits) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 5));
  game->Wait(1);
  std::string deleted = Player::State().Guid();
  GameServer& server = game->app().StandInServer()->Server();
  ASSERT_EQ(server.Handle("delete_player_profile", StandardApiRequestData::ToJson()).status, 200);
  int quits = 0;
  HandOver::Instance().hooks.quitApplication = [&quits] { ++quits; };

  game->app().sync().SyncNow();
  ASSERT_TRUE(game->Until("info_dialog(Clone)/window_root/button_main", 3));
  EXPECT_NE(Player::State().Guid(), deleted);
  EXPECT_EQ(TextAt("info_dialog(Clone)/window_root/info"),
            "This account has been deleted. The game will close now and start fresh next time.");
  game->Wait(3);
  EXPECT_EQ(quits, 0) << "it waits for the player's OK";
  Tap("info_dialog(Clone)/window_root/button_main");
  game->Wait(2.5);
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace ambrel
