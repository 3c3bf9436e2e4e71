// The developers' date panel: a date and a time typed into its fields (separated by a zero byte) and
// applied at the house of a profile that runs every feature at once. Whatever is typed, the panel
// refuses it with its own words or moves the game clock there; the house runs on under that clock, where
// the player takes what it shows and the hourly coins when they are due, without an error, its lock comes
// back to Ready,
// and no count of the profile goes below zero or past its end. Reset then puts the clock back for the
// next input, and the house runs on under it as well.
#include "app/date_picker.h"
#include "app/game_controller.h"
#include "app/input_field_standard.h"
#include "engine/log.h"
#include "engine/object.h"
#include "every_feature.h"
#include "fuzz_game.h"
#include "fuzz_world.h"
#include "home/home_lock.h"
#include "state/helpers.h"
#include "state/player.h"

using namespace ambrel;

namespace {

constexpr double kAtTheNewDate = 0.5;
constexpr double kLockBack = 5;
constexpr const char* kHourlyButton = "hud/$top_collecting_button";
constexpr const char* kClaim = "collecting_window/root/claim";
constexpr const char* kClose = "collecting_window/root/close";
constexpr const char* kNoReminders = "permission_window/root/button_no";

// The hourly coins' window, opened from its button: its claim taken when due, else closed; the question
// about reminders that a first claim brings is answered no.
void ClaimTheHourlyCoins(Harness& game) {
  if (!game.Until(kHourlyButton, 1)) fuzz::Fail("the hourly coins' button takes no tap");
  game.Tap(kHourlyButton);
  if (game.Until(kClaim, 1))
    game.Tap(kClaim);
  else if (game.Until(kClose, 1))
    game.Tap(kClose);
  game.Wait(kAtTheNewDate);
  if (game.Until(kNoReminders, 1)) game.Tap(kNoReminders);
}

// What must hold at the house under whichever clock runs.
void ExpectTheHouseWhole(Harness& game) {
  if (!fuzz::BringTheHouseToRest(game)) fuzz::Fail("the house does not come to rest");
  ClaimTheHourlyCoins(game);
  if (!game.WaitFor([] { return HomeLock::IsReady(); }, kLockBack)) {
    std::string told = "the house stays locked in " + std::to_string(static_cast<int>(HomeLock::state));
    fuzz::Fail(told.c_str());
  }
  std::string error = fuzz::UnexpectedError({DatePicker::kDateError, DatePicker::kTimeError});
  if (!error.empty()) fuzz::Fail(error.c_str());
  std::string impossible = ImpossibleCount(Player::State());
  if (!impossible.empty()) fuzz::Fail(impossible.c_str());
}

void Retype(Harness& game, InputFieldStandard& field, const std::string& path, const std::string& text) {
  if (!game.Tap(path).empty()) fuzz::Fail("the date panel has no such field");
  field.SetText("");
  game.Type(text);
}

}  // namespace

// The game starts before the first input, so that its start counts against no input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::HouseGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Harness& game = fuzz::HouseGame();
  Log::Clear();
  auto texts = fuzz::Split(data, size, 2);
  texts.resize(2);
  GameController* root = GameController::Instance();
  DatePicker* picker = root ? root->datePicker.Get() : nullptr;
  if (!picker) fuzz::Fail("the root has no date panel");
  picker->Show(Helpers::CurrentTime());
  game.Wait(Harness::kStep);
  Retype(game, *picker->inputDate.Get(), "date_picker/root/date/field", texts[0]);
  Retype(game, *picker->inputTime.Get(), "date_picker/root/time/field", texts[1]);
  if (!game.Tap("date_picker/root/apply").empty()) fuzz::Fail("the date panel has no apply button");
  picker->Hide();
  game.Wait(kAtTheNewDate);
  ExpectTheHouseWhole(game);
  picker->Show(Helpers::CurrentTime());
  game.Wait(Harness::kStep);
  if (!game.Tap("date_picker/root/reset").empty()) fuzz::Fail("the date panel has no reset button");
  picker->Hide();
  game.Wait(Harness::kStep);
  ExpectTheHouseWhole(game);
  return 0;
}
