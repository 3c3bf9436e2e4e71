/*
 * Shows the running collection event, or its end, and pays the event out when the player leaves a
 * finished one. Run fills the screen from the saved event state and the event's data, and swaps in
 * an end view if the event is over; only then does Ready let ExitEventView act. Leaving a running
 * event just returns to the house, while a finished one goes through CloseEvent and PayOut first.
 * PayOut also replaces the active trophy, and the vacation helpers around that step adjust the
 * times and units of the hourly coins.
 */
#include "features/event_controller.h"

#include <algorithm>

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/localized_label.h"
#include "app/scene_controller.h"
#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "home/trophy_slot.h"
#include "rewards/coin_counter.h"
#include "state/analytics_sink.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {

AMBREL_COMPONENT(EventController);
AMBREL_HANDLER(EventController, ExitEventView);

namespace {

const std::string kCoins = Resource::ToName(EResource::Coins);

// A whole number with the group separator of the player's language, as the prizes are written.
std::string GroupedNumber(int value) {
  const std::string& language = Strings::Language();
  std::string separator = language == "en" ? "," : language == "pl" || language == "fr" ? "\u00a0" : ".";
  // Widened before the sign is turned, because the lowest int has no positive counterpart in an
  // int.
  std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits is left: 1234567 has six left at
    // index 1 and three at index 4, which gives 1,234,567 in English.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

void SetSprite(Object& screen, const char* path, const std::string& atlas, const std::string& sprite) {
  screen.At(path).Need<ABSpriteReference>().Set(atlas, sprite);
}

void SetKey(Object& o, const std::string& key) {
  if (!o.Get<LocalizedLabel>()) o.Add<LocalizedLabel>();
  o.Need<LocalizedLabel>().SetKey(key);
}

void SetNumber(Object& screen, const char* path, int value) {
  screen.At(path).Need<TextRenderer>().SetText(GroupedNumber(value));
}

}  // namespace

void EventController::Fields(FieldVisitor& f) {
  f("normalView", normalView);
  f("rewardView", rewardView);
  f("rewardFullCollectionView", rewardFullCollectionView);
}

void EventController::Start() { StartRoutine(Run()); }

Routine EventController::Run() {
  state = EState::Starting;
  eventState = Player::State().CollectionEvent();
  eventData = eventState ? GameData::GetCollectionEventById(eventState->EventId()) : nullptr;
  // A saved event whose data cannot be found is treated like no event. The state stays Starting,
  // so an exit press does nothing while the scene changes.
  if (!eventState || !eventData) {
    Log::Warning("The event screen opened with no event to show");
    co_await GoHome();
    co_return;
  }
  eventId = eventState->EventId();
  commonAtlasAssetName = "event_" + eventId + "_gfx_common";
  windowAtlasAssetName = "event_" + eventId + "_gfx_window";
  SetupEventScreen();
  SetItems();
  if (EventOver()) {
    // A complete collection gets the full view even when the time has also run out; the plain
    // reward view is for a timeout with pieces missing.
    bool all = eventState->AllPiecesCollected();
    if (normalView) normalView->SetActive(false);
    // The note on the trophy and the tokens belongs to the running event; the end views need its room.
    if (Object* info = object().Find("info")) info->SetActive(false);
    if (Object* view = all ? rewardFullCollectionView.Get() : rewardView.Get()) view->SetActive(true);
  }
  co_await NextFrame();
  // Set after the views have had a frame, and until then ExitEventView ignores presses.
  state = EState::Ready;
}

// Complete or out of time, either is enough. Run and ExitEventView both ask this, so the end view
// and the payout follow the same rule.
bool EventController::EventOver() const {
  return eventState && (!eventState->IsEventActive() || eventState->AllPiecesCollected());
}

void EventController::SetupEventScreen() {
  if (!eventState || !eventData) return;
  Object& screen = object();
  SetSprite(screen, "bkg", windowAtlasAssetName, "bkg");
  SetSprite(screen, "bkg/left", windowAtlasAssetName, "bkg_left");
  SetSprite(screen, "bkg/right", windowAtlasAssetName, "bkg_right");
  SetSprite(screen, "event_banner", windowAtlasAssetName, "banner");
  for (const char* path : {"normal/booster_reward_icon", "info/booster_reward_icon",
                           "collect_rewards_full_collection/booster_reward_icon"})
    SetSprite(screen, path, commonAtlasAssetName, "trophy");
  for (const char* path : {"normal/token", "info/token_icon"}) SetSprite(screen, path, commonAtlasAssetName, "token");
  SetKey(screen.At("event_banner_text"), "banner_event_" + eventId);
  SetKey(screen.At("normal/booster_text"), "trophy_name_event_" + eventId);
  SetKey(screen.At("collect_rewards_full_collection/booster_text"), "trophy_name_event_" + eventId);
  SetKey(screen.At("info/booster_description_text"), "trophy_desc_event_" + eventId);
  for (const char* path : {"normal/timer", "info/timer"})
    screen.At(path).Need<TimeCounter>().StartCountdown(eventState->Deadline());
  for (const char* path :
       {"normal/coins_reward_text", "info/coins_reward_text", "collect_rewards_full_collection/coins_reward_text"})
    SetNumber(screen, path, eventData->RewardCoins);
  for (const char* path : {"collect_rewards/coins_text", "collect_rewards_full_collection/coins_text"}) {
    Object& text = screen.At(path);
    if (!text.Get<LocalizedLabel>()) text.Add<LocalizedLabel>();
    text.Need<LocalizedLabel>().SetKeyWithArgument("event_convert_to_coins",
                                                   std::to_string(GameData::EventItemCoinsValue));
  }
  int tokens = eventState->Tokens();
  // The tier follows from the tokens held and sets both the bar's maximum and the picture of the
  // reward box, so the two describe the same stage.
  int tier = GameData::EventCountCurrentRewardTier(*eventData, tokens);
  auto& bar = screen.At("normal/progress_bar").Need<ProgressBar>();
  bar.SetMinMaxValues(0, static_cast<float>(GameData::EventCountMaxValueProgressBar(*eventData, tier)));
  bar.UpdateBar(static_cast<float>(GameData::EventCountValueProgressBar(*eventData, tokens)));
  int version = GameData::EventRewardBoxVersion(GameData::EventRewardTypeOnStage(*eventData, tier));
  std::string boxAtlas = AtlasName::GetContainerAtlas(ERewardContainerType::Box_1, version);
  SetSprite(screen, "normal/reward_box/top", boxAtlas, "top");
  SetSprite(screen, "normal/reward_box/bottom", boxAtlas, "bottom");
}

void EventController::SetItems() {
  if (!eventState || !eventData) return;
  // The layout is chosen by the number of pieces: an event of 9 uses collection_root_9.
  Object& layout = object().At("collection_root/collection_root_" + std::to_string(eventData->PiecesCount));
  layout.SetActive(true);
  std::vector<int>& fresh = LocalState::Instance().newCollectionEventPieces;
  // Pieces count from 1 and children from 0, so piece 3 sits in child 2 and uses the sprite named
  // 3. The second test stops at a layout with fewer places than pieces.
  for (int piece = 1; piece <= eventData->PiecesCount && piece - 1 < layout.ChildCount(); ++piece) {
    int count = eventState->CountPieces(piece);
    if (count <= 0) continue;
    Object& place = layout.Child(piece - 1);
    Object& icon = place.At("item_icon");
    icon.SetActive(true);
    icon.Need<ABSpriteReference>().Set(commonAtlasAssetName, std::to_string(piece));
    // A piece held more than once shows its count, and the new mark is only for a single one: a
    // fresh second copy reads 2 and is not marked.
    if (count > 1) {
      place.At("counter_bkg").SetActive(true);
      Object& counter = place.At("counter_bkg/counter");
      counter.SetActive(true);
      counter.Need<TextRenderer>().SetText(std::to_string(count));
    } else if (std::ranges::find(fresh, piece) != fresh.end()) {
      icon.At("new_bkg").SetActive(true);
      icon.At("new_text").SetActive(true);
    }
  }
  // This is the shared list itself and not a copy, so the marks appear on one opening of the
  // screen and are gone on the next.
  fresh.clear();
}

void EventController::ExitEventView() {
  if (state != EState::Ready) return;
  if (EventOver()) return CloseEvent();
  StartRoutine(GoHome());
}

void EventController::CloseEvent() {
  if (!eventState || !eventData || state == EState::Close) return;
  // Set before the payout, so a second press finds the screen closing.
  state = EState::Close;
  CoinCounter::AddPendingCoins(PayOut(*eventState, *eventData));
  // Saved before the scene changes, so the coins and the flag that the event was paid reach the
  // profile together.
  Player::Instance().SaveIfDirty();
  StartRoutine(GoHome());
}

// Asks again each frame until a scene controller exists and accepts the change.
Routine EventController::GoHome() {
  for (;;) {
    SceneController* switcher = SceneController::Instance();
    if (switcher && switcher->TryChangeScene(kHouse)) co_return;
    co_await NextFrame();
  }
}

int EventController::PayOut(CollectionEventState& event, const CollectionEventData& data) {
  // Shown once: a second payout would pay the pieces twice.
  if (event.EventEndInfoShown()) return 0;
  event.SetEventEndInfoShown(true);
  PlayerState& profile = Player::State();
  const std::string id = event.EventId();
  int coins = GameData::ConvertEventCollectionPiecesToCoins(event.CountAllPieces());
  // Without pieces to convert, no empty entry goes to the analytics.
  if (coins >= 1) {
    profile.AddEarnedCoins(coins);
    StateAnalytics::ResourceEvent(kCoins, coins, "collection_event_pieces_reward", id);
  }
  std::string status = "timeout";
  if (event.AllPiecesCollected()) {
    profile.AddEarnedCoins(data.RewardCoins);
    StateAnalytics::ResourceEvent(kCoins, data.RewardCoins, "collection_event_main_reward", id);
    event.SetIsMainRewardCollected(true);
    // Has to come before the new trophy is activated, because it asks whether the trophy being
    // replaced is the vacation one. HandleTrophyStart asks the same of the new trophy and so has
    // to come after.
    if (Game::IsTrophyActive()) HandleActiveTrophyOnReplace();
    profile.ActivateEventTrophy(id, GameData::EventTrophyTimeoutInDays);
    HandleTrophyStart();
    TrophySlot::AddPendingTrophy();
    coins += data.RewardCoins;
    status = "completed";
  }
  StateAnalytics::CollectionEvent(event, status, static_cast<int>(EventRewardTier::ERewardType::None));
  // The total for the counter's pending coins, already credited to the profile: 120 for pieces and
  // a main reward of 500 return 620, a timeout only the 120.
  return coins;
}

void EventController::HandleActiveTrophyOnReplace() {
  if (Game::IsThisTrophyActive("vacation")) KeepHourlyCoinsDueAfterVacation();
}

void EventController::KeepHourlyCoinsDueAfterVacation() {
  GlobalState& global = Player::State().Global();
  // Moves the last claim by the difference between the two charge times, so the due moment stays
  // put. With 1800 for the vacation and 3600 by default, a claim at 10000 becomes 8200, and both
  // give 11800.
  int shift = GameData::GetTrophyBonusValue("vacation", 0) - GameData::DefaultFarmingChargeTimeInSeconds;
  global.SetLastFarmingTime(global.LastFarmingTime().AddSeconds(shift));
  if (global.CoinJarEnabled())
    global.SetCoinJarLastSavedCapacityTimestamp(global.CoinJarLastSavedCapacityTimestamp() + shift);
}

void EventController::HandleTrophyStart() {
  if (!Game::IsThisTrophyActive("vacation")) return;
  GlobalState& global = Player::State().Global();
  if (!global.CoinJarEnabled()) {
    // One whole charge back puts the due moment at the old farming time, so the coins can be
    // claimed at once.
    global.SetLastFarmingTime(global.LastFarmingTime().AddSeconds(-GameData::FarmingChargeTimeInSeconds()));
  } else if (global.CoinJarSavedCapacity() <= GameData::CoinJarMaxCapacity - 1) {
    // With a jar the start of the vacation is worth one unit instead. A jar with a maximum of 4
    // goes from 3 to 4, and a full one stays as it is.
    global.SetCoinJarSavedCapacity(global.CoinJarSavedCapacity() + 1);
  }
}

}  // namespace ambrel
