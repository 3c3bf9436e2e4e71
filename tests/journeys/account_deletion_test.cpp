#include <cstdlib>
#include <nlohmann/json.hpp>

#include "game/application.h"
#include "journey.h"
#include "platform/stand_in/game_server.h"
#include "services/api_request.h"
#include "services/player_sync.h"
#include "state/init_options.h"
#include "state/player.h"

namespace ambrel {
namespace {

// Every step of the flow shows in this one dialog, so a step is told from the next by its text and
// buttons.
constexpr const char* kDialog = "info_dialog(Clone)/window_root/";

class AccountDeletionJourney : public Journey {
 protected:
  // Every launch sets the game's hooks anew.
  void CountQuits() {
    // Counts the request to quit in place of the game's own hook, so the test goes on and can
    // check when it came.
    HandOver::Instance().hooks.quitApplication = [this] { ++quits; };
  }

  // A player who has played a few levels comes to the house.
  void Arrive(bool developer) {
    ArriveAtHouse({{"levelsCompleted", 3}},
                  developer ? std::vector<std::string>{"dev_mode"} : std::vector<std::string>{});
    CountQuits();
  }

  std::string Message() const { return TextAt(std::string(kDialog) + "info"); }
  void Press(const char* button) { Tap(std::string(kDialog) + button); }
  // The field is tapped first so that it takes the typing, and the short wait lets the game handle
  // the text before a button is pressed.
  void TypeConfirmation(const std::string& text) {
    Tap(std::string(kDialog) + "input_field(Clone)/field");
    game->Type(text);
    game->Wait(0.1);
  }

  int quits = 0;
};

TEST_F(AccountDeletionJourney, ADeveloperDeletesTheAccountThroughTheTypedConfirmation) {
  Arrive(true);
  // Kept now, because after the wipe Player::State() answers with another id.
  std::string deleted = Player::State().Guid();
  ASSERT_FALSE(game->app().StandInServer()->Server().SnapshotOf(deleted).empty()) << "the house synced the profile";
  Tap("rooms/settings_btn");
  ASSERT_TRUE(game->Until("extra_info_root/delete_account_button", 5));
  // Pictures are taken only when AMBREL_SHOTS names a folder; no check depends on them.
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_settings.png");
  Tap("extra_info_root/delete_account_button");
  ASSERT_TRUE(game->Until(std::string(kDialog) + "button_cancel", 5));
  EXPECT_EQ(Message(),
            "Deleting your account removes your progress from this device and from our server for good. "
            "This cannot be undone.");
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_delete_warning.png");

  // A wrong word deletes nothing and ends the flow.
  Press("button_main");
  TypeConfirmation("yes");
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_delete_typed.png");
  Press("button_main");
  ASSERT_TRUE(game->Until(std::string(kDialog) + "button_main", 3));
  EXPECT_EQ(Message(), "That wasn't OK, so nothing was deleted.");
  // Without a cancel button this is a closing notice and no longer a question.
  EXPECT_FALSE(Shows(std::string(kDialog) + "button_cancel"));
  Press("button_main");
  game->Wait(1);
  EXPECT_FALSE(Shows("info_dialog(Clone)"));
  EXPECT_EQ(Player::State().Guid(), deleted);

  Tap("extra_info_root/delete_account_button");
  ASSERT_TRUE(game->Until(std::string(kDialog) + "button_cancel", 5));
  Press("button_main");
  // The refusal spells the word "OK", yet "Ok" is taken too, so the second letter's case does not
  // matter.
  TypeConfirmation("Ok");
  game->Key("enter");
  Press("button_main");
  ASSERT_TRUE(game->Until(std::string(kDialog) + "button_cancel", 3));
  EXPECT_EQ(Message(), "Thank you. Press Delete to remove your account for good.");
  Press("button_main");
  // The text is polled for up to three seconds, as the dialog does not change at once.
  ASSERT_TRUE(game->WaitFor([&] { return Message() == "Your account has been deleted."; }, 3));
  // The wipe precedes the last press, so a player who leaves the dialog unanswered does not keep
  // the old profile.
  EXPECT_NE(Player::State().Guid(), deleted) << "wiped before the player's OK";
  EXPECT_EQ(quits, 0);
  Press("button_main");
  EXPECT_EQ(Message(), "Closing the game...");
  game->Wait(2.5);
  EXPECT_EQ(quits, 1);

  // The next start is a new player's, and the deleted one cannot come back.
  Launch();
  EXPECT_TRUE(game->Until("button_agree_and_play", 5)) << "the consent window";
  EXPECT_NE(Player::State().Guid(), deleted);
  // Starts from the new player's valid request and swaps in the deleted id, so the server has that
  // id to refuse.
  nlohmann::json upload = nlohmann::json::parse(StandardApiRequestData::ToJson());
  upload["player_uuid"] = deleted;
  upload["base_snapshot_uuid"] = "";
  upload["snapshot_uuid"] = "00000000-0000-0000-0000-000000000001";
  upload["profile"] = "{}";
  GameServer& server = game->app().StandInServer()->Server();
  // This upload follows the relaunch, so the server's memory of the deletion has to outlast it.
  EXPECT_NE(server.Handle("set_player_profile", upload.dump()).body.find("profile_deleted"), std::string::npos);
}

TEST_F(AccountDeletionJourney, OnlyADeveloperIsOfferedTheDeletion) {
  Arrive(false);
  Tap("rooms/settings_btn");
  // Thirteen characters are the first two groups of a UUID with the dash between them: 8 + 1 + 4.
  ASSERT_TRUE(game->Until("root/music_root/music_shadow", 5));
  // The id and the version stand out in bold; the table's highlight marks never show.
  EXPECT_EQ(TextAt("extra_info_root/player_id"), "Player ID: " + Player::State().Guid().substr(0, 13));
  EXPECT_EQ(TextAt("extra_info_root/build_id").find('['), std::string::npos);
  EXPECT_FALSE(Shows("extra_info_root/delete_account_button"));
}

// The account was deleted on another device: this one is wiped at its next sync, says so and quits.
TEST_F(AccountDeletionJourney, TheServersWordWipesTheDeviceAndQuits) {
  ASSERT_TRUE(game->Until("button_agree_and_play", 5));
  Tap("button_agree_and_play");
  ASSERT_TRUE(game->Until("connect_group/play_btn", 5));
  game->Wait(1);
  std::string deleted = Player::State().Guid();
  CountQuits();
  GameServer& server = game->app().StandInServer()->Server();
  // Sent straight to the server with this device's own request data, so the account is gone there
  // while the game has not yet been told.
  ASSERT_EQ(server.Handle("delete_player_profile", StandardApiRequestData::ToJson()).status, 200);

  game->app().sync().SyncNow();
  ASSERT_TRUE(game->Until(std::string(kDialog) + "button_main", 3));
  EXPECT_NE(Player::State().Guid(), deleted);
  EXPECT_EQ(Message(), "This account has been deleted. The game will close now and start fresh next time.");
  // Longer than the 2.5 seconds in which the quit follows a press, so a quit that did not wait for
  // the player would be counted here.
  game->Wait(3);
  EXPECT_EQ(quits, 0) << "it waits for the player's OK";
  Press("button_main");
  game->Wait(2.5);
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace ambrel
