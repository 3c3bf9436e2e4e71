/*
 * Takes the test login from the start-up screen to its two ends, a name entered or the back key,
 * and judges each by whether GameSettings then holds an account id. Consent is given first in
 * both, before the login button is tapped.
 */
#include <cstdlib>

#include "game/application.h"
#include "journey.h"
#include "platform/stand_in/sign_in.h"
#include "state/game_settings.h"

namespace ambrel {
namespace {

using SignInJourney = Journey;

// Our login says what it is and asks for a test account's name; the same name is the same account.
TEST_F(SignInJourney, TheLoginAsksForATestAccountsNameAndKeepsTheIdentity) {
  Tap("button_agree_and_play");
  Tap("connect_group/login_btn");
  ASSERT_TRUE(game->Until("test_login_sheet(Clone)/root/log_in", 3));
  EXPECT_EQ(TextAt("test_login_sheet(Clone)/root/title"), "Test login: no real account is used.");
  Tap("test_login_sheet(Clone)/root/name/field");
  game->Type("Ann B.");
  game->Wait(0.1);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/shop_login_sheet.png");
  Tap("test_login_sheet(Clone)/root/log_in");
  ASSERT_TRUE(game->WaitFor([] { return GameSettings::Instance().HasFacebookId(); }, 5));
  // The name typed was "Ann B.", so capitals and the full stop must make no difference to the id.
  EXPECT_EQ(GameSettings::Instance().FacebookUserId(), StandInSocialLogin::UserIdOf("ann b"));
  EXPECT_FALSE(Shows("test_login_sheet(Clone)"));
}

TEST_F(SignInJourney, TheBackKeyCancelsTheLogin) {
  Tap("button_agree_and_play");
  Tap("connect_group/login_btn");
  ASSERT_TRUE(game->Until("test_login_sheet(Clone)/root/cancel", 3));
  // The key goes to the sheet, which counts as a failed login and leads to the retry button.
  game->Key("back");
  ASSERT_TRUE(game->Until("retry_group/retry_btn", 3)) << "the start-up screen tells of the failed login";
  EXPECT_FALSE(GameSettings::Instance().HasFacebookId());
}

}  // namespace
}  // namespace ambrel
