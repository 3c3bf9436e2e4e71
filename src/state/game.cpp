#include "state/game.h"

#include <algorithm>
#include <charconv>

#include "engine/log.h"
#include "state/analytics_sink.h"
#include "state/game_clock.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/merge_rules.h"
#include "state/names.h"
#include "state/player.h"

namespace ambrel {
namespace {

GameRulesState& Rules() { return GameRulesState::Instance(); }
PlayerState& Profile() { return Player::State(); }
GlobalState& Global() { return Player::State().Global(); }

constexpr int64_t kSecondsPerDay = 86400;

// A stored time in the device's local reading; an absent record's time is the earliest date.
DateTime LocalOf(int timestamp, bool present = true) {
  if (!present) return DateTime::MinValue(DateKind::Local);
  return Helpers::ToLocal(Helpers::DateFromUnixTimeStamp(timestamp));
}

bool IsIdleLine() { return Game::AreAllQuestsComplete() || Global().IsIdleQuestStarted(); }

void Credit(std::vector<Resource>& out, EResource type, int quantity) { out.emplace_back(type, quantity); }

void BoosterOrTicket(std::vector<Resource>& out) {
  if (Helpers::RandomRange(1, 2) == 1)
    Credit(out, Resource::RandomBooster(), 1);
  else
    Credit(out, EResource::LevelTicket, 1);
}

int PickAmong(const std::vector<int>& candidates) {
  return candidates[static_cast<std::size_t>(Helpers::RandomRange(0, static_cast<int>(candidates.size()) - 1))];
}

std::vector<int> PieceIds(const CollectionEventState& event, bool owned) {
  std::vector<int> ids;
  for (int id = 1; id <= event.TotalRequiredPieces(); ++id)
    if ((event.Pieces()[static_cast<std::size_t>(id - 1)] > 0) == owned) ids.push_back(id);
  return ids;
}

}  // namespace

GameRulesState& GameRulesState::Instance() { return Installed<GameRulesState>::Get(); }
HandOver& HandOver::Instance() { return Installed<HandOver>::Get(); }

int& Game::CurrentQuest() { return Rules().CurrentQuest; }
int& Game::CurrentIdleQuest() { return Rules().CurrentIdleQuest; }
QuestState* Game::ActiveQuestState() { return Rules().ActiveQuestState.get(); }
Event<const QuestData&>& Game::OnQuestStarted() { return Rules().OnQuestStarted; }
Event<const QuestData&>& Game::OnQuestCompleted() { return Rules().OnQuestCompleted; }
Event<const QuestData&>& Game::OnTaskCompleted() { return Rules().OnTaskCompleted; }

int Game::CurrentLevel() { return SaturatingAdd(Global().LevelsCompleted(), 1); }

void Game::StartPlaying() {
  PlayerState& profile = Profile();
  GlobalState& global = profile.Global();
  HandOver& handOver = HandOver::Instance();

  if (global.ReviewRequestAtLevel() < GameData::LevelToStartReviewRequest)
    global.SetReviewRequestAtLevel(GameData::LevelToStartReviewRequest);
  if (IsEventActive() && !GameData::GetCollectionEventById(profile.CollectionEvent()->EventId()))
    profile.CollectionEvent()->TempFixFinishEvent();
  if (IsTrophyActive() && !GameData::GetCollectionEventById(profile.EventTrophy()->Id()))
    profile.EventTrophy()->SetAwardExpired(true);

  auto& sets = profile.Challenges().ChallengeSetStates();
  if (!sets.empty() && !profile.IsTutorialCompleted(ETutorial::ChallengesTutorial) &&
      std::any_of(sets.begin(), sets.end(), [](const ChallengesSetState& s) { return s.challengesCompleted > 0; }))
    profile.CompleteTutorial(ETutorial::ChallengesTutorial);

  LocalState& local = LocalState::Instance();
  if (FinishActiveCollectionEventSilentlyIfNeeded() && !IsSmallEventActive()) local.SmallEventStarted = true;
  if (FinishActiveSmallEventSilentlyIfNeeded()) local.SmallEventStarted = true;

  int64_t allLevels = int64_t{global.LevelsCompleted()} + global.IdleLevelsCompleted();
  if (global.TotalLevelsCompleted() < allLevels) global.SetTotalLevelsCompleted(ClampToInt(allLevels));

  if (global.PlayedBuildNumber() < 1000 && IsTrophyActive() &&
      Helpers::DateFromUnixTimeStamp(profile.EventTrophy()->DeadlineTimestamp()) <
          Helpers::DateFromUnixTimeStamp(global.LastSessionTimestamp()))
    profile.EventTrophy()->SetAwardExpired(true);

  if (handOver.hooks.checkAndUpdateActiveOffers) handOver.hooks.checkAndUpdateActiveOffers();

  int levels = global.LevelsCompleted();
  CurrentQuest() = GetCurrentNormalQuest(levels);
  if (AreAllQuestsComplete() || global.IsIdleQuestStarted()) {
    levels = global.IdleLevelsCompleted();
    CurrentIdleQuest() = CheckCurrentIdleQuest(levels);
  }
  if (AreAllQuestsComplete() && !global.IsIdleQuestStarted()) {
    CurrentQuest() = GameData::LastQuestInStory;
    const QuestData* last = GameData::GetQuestData(GameData::LastQuestInStory);
    levels = last ? static_cast<int>(last->tasks.size()) * RequiredTaskSteps(last->name) : 0;
  }
  Rules().ActiveQuestState = GenerateQuestState(levels);

  if (CurrentQuest() == 0) {
    CurrentQuest() = 1;
    const QuestData* first = GameData::GetQuestData(1);
    Rules().ActiveQuestState = first ? std::make_unique<QuestState>(*first) : nullptr;
    SolitaireInitOptions options;
    options.section = ESection::Main;
    options.locationName = "paris";
    handOver.solitaire = std::move(options);
    if (handOver.hooks.tryChangeScene) handOver.hooks.tryChangeScene({SceneName::Level});
  } else if (AreAllQuestsComplete() && CurrentIdleQuest() == 0) {
    CurrentIdleQuest() = 1;
    const QuestData* first = GameData::GetIdleQuestData(1);
    Rules().ActiveQuestState = first ? std::make_unique<QuestState>(*first) : nullptr;
  }
  // For a new player this request comes while the switch to the table runs, and is refused.
  if (handOver.hooks.tryChangeScene) handOver.hooks.tryChangeScene({SceneName::House});
}

int Game::GetCurrentNormalQuest(int& levels) {
  if (levels <= 0) return 0;
  int left = levels;
  for (int q = 1;; ++q) {
    if (q > GameData::LastQuestInStory) {
      Log::Info("[CQ] NormalQuest: {} || IdleMode : ON)", q);
      return q;
    }
    levels = left;
    const QuestData* quest = GameData::GetQuestData(q);
    if (!quest) continue;
    int steps = RequiredTaskSteps(quest->name);
    for (std::size_t t = 0; t < quest->tasks.size(); ++t) {
      if (left < steps) {
        Log::Info("[CQ] NormalQuest: {} || LevelsLeft: {}", q, levels);
        return q;
      }
      left -= steps;
    }
  }
}

int Game::CheckCurrentIdleQuest(int& levels) {
  if (levels <= 0) return 0;
  int perLine = GameData::IdleQuestTotalSteps * GameData::LastIdleQuest;
  for (int wraps = std::min(levels / perLine, 1000); wraps > 0; --wraps)
    Log::Info("[CQ] IdleQuest: reset/loop idle quest)");
  int quest = levels / GameData::IdleQuestTotalSteps % GameData::LastIdleQuest + 1;
  levels %= GameData::IdleQuestTotalSteps;
  Log::Info("[CQ] IdleQuest: {} || LevelsLeft: {}", quest, levels);
  return quest;
}

int Game::RequiredTaskSteps(const std::string& name) {
  constexpr std::pair<const char*, int> kSteps[] = {
      {"0001_living_room_sculpture", 1}, {"0002_living_room_greek_vase", 1}, {"0003_living_room_violin", 2},
      {"0004_living_room_skis", 3},      {"0005_living_room_globe", 3},      {"0006_living_room_dreamcatcher", 3},
      {"0007_living_room_crystals", 3},  {"0008_vanity_mirror", 4},          {"0009_vanity_box", 4},
      {"0010_vanity_necklace", 4}};
  for (auto [quest, steps] : kSteps)
    if (name == quest) return steps;
  return 5;
}

std::unique_ptr<QuestState> Game::GenerateQuestState(int levels) {
  const QuestData* quest =
      IsIdleLine() ? GameData::GetIdleQuestData(CurrentIdleQuest()) : GameData::GetQuestData(CurrentQuest());
  if (!quest) return nullptr;
  auto state = std::make_unique<QuestState>(*quest);
  int steps = RequiredTaskSteps(quest->name);
  for (int i = 0; i < static_cast<int>(quest->tasks.size()); ++i) {
    for (int k = 0; k < steps; ++k) {
      if (levels <= 0) return state;
      state->IncreaseTaskCounter(i);
      if (state->GetTaskCounter(i) == steps) state->MarkTaskCompleted(i, true);
      --levels;
    }
  }
  return state;
}

void Game::StartQuest(const QuestData& quest) {
  Rules().ActiveQuestState = std::make_unique<QuestState>(quest);
  OnQuestStarted().Raise(quest);
  for (const auto& task : quest.tasks) UnlockLocation(task.location);
}

void Game::UnlockLocation(const std::string& location) {
  if (Profile().IsLocationUnlocked(location)) return;
  Profile().UnlockLocation(location);
  LocalState::Instance().recentlyUnlockedLocations.push_back(location);
}

void Game::CompleteQuest(const QuestData& quest) {
  CollectCoinsForQuest(quest);
  OnQuestCompleted().Raise(quest);
  Rules().ActiveQuestState.reset();
}

int Game::QuestRewardValue() { return Global().IsIdleQuestStarted() ? 3500 : 3000; }

void Game::CollectCoinsForQuest(const QuestData& quest) {
  int amount = QuestRewardValue();
  for (const char* trophy : {"cinco_de_mayo", "renaissance_fair"})
    if (IsThisTrophyActive(trophy)) amount += GameData::GetTrophyBonusValue(trophy, amount);
  HandOver::Instance().pendingCoins = SaturatingAdd(HandOver::Instance().pendingCoins, amount);
  Profile().AddEarnedCoins(amount);
  StateAnalytics::ResourceEvent(Resource::ToName(EResource::Coins), amount, "quest_reward", quest.Id());
}

const LocationData* Game::GetCurrentLocation() {
  const QuestState* active = ActiveQuestState();
  if (!active) return nullptr;
  const QuestData* quest =
      Global().IsIdleQuestStarted() ? GameData::GetIdleQuestById(active->Id()) : GameData::GetQuestById(active->Id());
  if (!quest) return nullptr;
  for (int i = 0; i < static_cast<int>(quest->tasks.size()); ++i)
    if (!active->IsTaskCompleted(i))
      return GameData::GetLocationById(quest->tasks[static_cast<std::size_t>(i)].location);
  return nullptr;
}

int Game::GetAvailableRooms() {
  int q = CurrentQuest() - (Global().IsIdleQuestStarted() ? 1 : 0);
  if (q < 8) return 1;
  if (q < 20) return 2;
  if (q < 40) return 3;
  if (q <= 72) return 4;
  return 1;
}

bool Game::IsChallengeMainRewardCollected(ELocation location) {
  const auto* set = Profile().Challenges().GetChallengesSetState(Location::ToName(location));
  return (set ? set->CompletedSets() : 0) >= GameData::ChallengeMainRewardSet(location);
}

void Game::UnlockBooster(EBooster booster) {
  if (booster != EBooster::Fan && booster != EBooster::Magnet && booster != EBooster::Joker) return;
  Global().UnlockBooster(booster);
  Global().AddBooster(booster, GameData::BoostersInPack);
  StateAnalytics::ResourceEvent(BoosterName(booster), GameData::BoostersInPack, "booster_unlock", "free");
}

bool Game::IsBoosterUnlocked(EBooster booster) {
  if (booster != EBooster::Fan && booster != EBooster::Magnet && booster != EBooster::Joker) return true;
  return Global().IsBoosterUnlocked(booster);
}

bool Game::CanUnlockBoosterNow(EBooster booster) {
  return !IsBoosterUnlocked(booster) && CurrentLevel() >= GameData::BoosterUnlockLevel(booster);
}

TutorialBase::EStep Game::GetTutorialStepIfNeeded(const LayoutData& layout) {
  using S = TutorialBase::EStep;
  using O = CardBase::EObstacle;
  const PlayerState& p = Profile();
  if (!p.IsTutorialCompleted(ETutorial::Tutorial_1)) return S::Tutorial_1;
  if (!p.IsTutorialCompleted(ETutorial::Tutorial_2)) return S::Tutorial_2;
  for (O obstacle : layout.ObstaclesAtLevel()) {
    switch (obstacle) {
      case O::FreezeLock:
        if (!p.IsTutorialCompleted(ETutorial::FreezeLock)) return S::FreezeLock_1;
        break;
      case O::SpreadingLock:
        if (!p.IsTutorialCompleted(ETutorial::SpreadingLock)) return S::SpreadingLock_1;
        break;
      case O::CyclingLock:
      case O::CyclingReverse:
        if (!p.IsTutorialCompleted(ETutorial::CyclingLock)) return S::CyclingLock_1;
        break;
      case O::SingleLocks:
        if (!p.IsTutorialCompleted(ETutorial::SingleLock)) return S::SingleLock_1;
        break;
      case O::MultiLocks:
        if (!p.IsTutorialCompleted(ETutorial::MultiLock)) return S::MultiLock_1;
        break;
      default: break;
    }
  }
  auto powerups = layout.PowerUpsAtLevel();
  if (std::find(powerups.begin(), powerups.end(), CardBase::EPowerup::Deck) != powerups.end() &&
      !p.IsTutorialCompleted(ETutorial::SupplyCard))
    return S::SupplyCards;
  return S::None;
}

void Game::CompleteTutorialFromTutorialLevel(TutorialBase::EStep step) {
  using S = TutorialBase::EStep;
  constexpr std::pair<S, ETutorial> kTaught[] = {
      {S::SingleLock_1, ETutorial::SingleLock},   {S::MultiLock_1, ETutorial::MultiLock},
      {S::SupplyCards, ETutorial::SupplyCard},    {S::FreezeLock_1, ETutorial::FreezeLock},
      {S::CyclingLock_1, ETutorial::CyclingLock}, {S::SpreadingLock_1, ETutorial::SpreadingLock}};
  for (auto [first, tutorial] : kTaught)
    if (first == step) Profile().CompleteTutorial(tutorial);
}

void Game::LoadShopScene(ShopInitOptions options) {
  auto& handOver = HandOver::Instance();
  if (handOver.hooks.isSceneLoaded && handOver.hooks.isSceneLoaded(SceneName::Shop)) return;
  handOver.shop = std::move(options);
  if (handOver.hooks.loadAdditiveScene) handOver.hooks.loadAdditiveScene(SceneName::Shop);
}

bool Game::CheckAndUpdateBuildInfo() {
  auto& settings = GameSettings::Instance();
  bool bigUpdate = settings.installedBuildNumber < GameData::BuyInBuildNumber &&
                   Global().InitBuildNumber() != GameData::gameBuildNumber;
  settings.installedBuildNumber = GameData::gameBuildNumber;
  settings.Save();
  Global().SetPlayedBuildNumber(GameData::gameBuildNumber);
  return bigUpdate;
}

bool Game::IsPetActive() { return Profile().Pets().SelectedPet() != nullptr; }

bool Game::IsThisPetActive(EPet pet) { return IsPetActive() && Profile().Pets().SelectedPetId() == Pet::ToName(pet); }

bool Game::CanStartServingAds() { return CurrentLevel() >= GameData::MinimumLevelForAds; }

// Events and trophies.

bool Game::IsEventActive() {
  const auto* e = Profile().CollectionEvent();
  return e && !e->EventFinished();
}

bool Game::IsSmallEventActive() {
  const auto* e = Profile().SmallEvent();
  return e && !e->EventFinished();
}

bool Game::IsTrophyActive() {
  const auto* t = Profile().EventTrophy();
  return t && !t->AwardExpired();
}

bool Game::IsThisTrophyActive(const std::string& id) { return IsTrophyActive() && Profile().EventTrophy()->Id() == id; }

bool Game::EventEndInfoShown() { return IsEventActive() && Profile().CollectionEvent()->EventEndInfoShown(); }

std::optional<std::string> Game::CurrentEventId() {
  DateTime today = Helpers::CurrentLocalTime().Date();
  for (const auto& event : GameData::CollectionEvents()) {
    if (event.GetEventStartingDate() <= today && event.GetEventDeadline().Date() >= today) {
      Log::Info("curent event: {}", event.EventId());
      return event.EventId();
    }
  }
  return std::nullopt;
}

bool Game::IsTimeForCollectionEvent(const std::string& id) {
  const CollectionEventData* event = GameData::GetCollectionEventById(id);
  if (!event) return false;
  DateTime start = event->GetEventStartingDate();
  int64_t span = Helpers::ToUtc(event->GetEventDeadline()).Ticks() - Helpers::ToUtc(start).Ticks();
  int64_t days = span / DateTime::kTicksPerDay;
  DateTime latest = start.AddDays(days / 2);
  DateTime now = Helpers::CurrentLocalTime();
  return now >= start && now <= latest;
}

void Game::StartEvent(const std::string& id) {
  const CollectionEventData* event = GameData::GetCollectionEventById(id);
  if (!event) {
    Log::Warning("Game: no collection event {}", id);
    return;
  }
  auto& state = Profile().CreateCollectionEvent(event->EventId(), event->PiecesCount,
                                                Helpers::UnixTimeStampFromDate(event->GetEventDeadline()));
  LocalState::Instance().eventUnlocked = true;
  StateAnalytics::CollectionEvent(state, "started", static_cast<int>(EventRewardTier::ERewardType::None));
}

bool Game::IsTimeForSmallEvent() {
  if (IsSmallEventActive()) return false;
  const PlayerState& p = Profile();
  const SmallEventState* small = p.SmallEvent();
  const CollectionEventState* event = p.CollectionEvent();
  DateTime now = Helpers::CurrentLocalTime();
  constexpr double kDay = kSecondsPerDay;
  if (IsEventActive()) {
    if (!(now > LocalOf(event->StartTimestamp()).AddSeconds(kDay))) return false;
    return now > LocalOf(small ? small->DeadlineTimestamp() : 0, small).AddDays(8);
  }
  if (!(now > LocalOf(small ? small->EndTimestamp() : 0, small).AddSeconds(kDay))) return false;
  return now > LocalOf(event ? event->EndTimestamp() : 0, event).AddSeconds(kDay);
}

std::string Game::PickNewSmallEventId() {
  std::vector<std::string> ids = GameData::GetSmallEventsIds();
  if (const SmallEventState* last = Profile().SmallEvent()) {
    auto it = std::find(ids.begin(), ids.end(), last->Id());
    if (it == ids.end())
      Log::Warning("Small Event cannot be removed from list or does not exist!!!");
    else
      ids.erase(it);
  }
  return ids[static_cast<std::size_t>(Helpers::RandomRange(0, static_cast<int>(ids.size()) - 1))];
}

void Game::StartSmallEvent(const std::string& id) {
  int deadline = Helpers::UnixTimeStampFromDate(Helpers::CurrentTime().AddDays(GameData::SmallEventDurationInDays));
  Profile().CreateSmallEvent(id, deadline);
  StateAnalytics::GameEvent("small_event_start", "");
}

bool Game::FinishActiveCollectionEventSilentlyIfNeeded() {
  if (!IsEventActive()) return false;
  CollectionEventState& event = *Profile().CollectionEvent();
  if (Helpers::CurrentTime() < event.Deadline().AddSeconds(GameData::DaysToShowEndEventWindow * kSecondsPerDay))
    return false;
  event.FinishEventAndSkipEndInfo();
  Log::Info("Closing collection event silently we reached deadline to show end info");
  StateAnalytics::CollectionEvent(event, "expired", static_cast<int>(EventRewardTier::ERewardType::None));
  return true;
}

bool Game::FinishActiveSmallEventSilentlyIfNeeded() {
  if (!IsSmallEventActive()) return false;
  SmallEventState& event = *Profile().SmallEvent();
  if (Helpers::CurrentTime() < event.Deadline().AddSeconds(GameData::DaysToShowEndEventWindow * kSecondsPerDay))
    return false;
  event.FinishEventAndSkipEndInfo();
  Log::Info("Closing small event silently we reached deadline to show end info");
  StateAnalytics::GameEvent("small_event_expired", "");
  return true;
}

bool Game::CanActivateEventOffers() { return IsEventActive() && CurrentLevel() > 15; }

// Crediting and draws.

void Game::AddPendingResource(const Resource& item) {
  if (item.Type() == EResource::Coins) {
    int& pending = HandOver::Instance().pendingCoins;
    pending = SaturatingAdd(pending, item.Quantity());
  }
}

void Game::AddResourceToPlayerState(const Resource& item, const std::string& source, const std::string& extraTag,
                                    bool boughtWithRealMoney) {
  PlayerState& p = Profile();
  GlobalState& g = p.Global();
  int q = item.Quantity();
  auto add = [q](int held) { return SaturatingAdd(held, q); };
  switch (item.Type()) {
    case EResource::Coins:
      if (boughtWithRealMoney) {
        p.AddPurchasedCoins(q);
        if (auto& log = HandOver::Instance().hooks.logCoinsPurchaseInLevel) log(q);
      } else {
        p.AddEarnedCoins(q);
      }
      break;
    case EResource::BoosterFan: g.AddBooster(EBooster::Fan, q); break;
    case EResource::BoosterMagnet: g.AddBooster(EBooster::Magnet, q); break;
    case EResource::BoosterJoker: g.AddBooster(EBooster::Joker, q); break;
    case EResource::DeckRestore: g.SetDeckRestores(add(g.DeckRestores())); break;
    case EResource::Undo: g.SetUndos(add(g.Undos())); break;
    case EResource::Joker: g.SetJokers(add(g.Jokers())); break;
    case EResource::EventPiece: {
      int piece = 0;
      const std::string& v = item.Variant();
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), piece);
      if (ec != std::errc() || end != v.data() + v.size())
        Log::Warning("Game: event piece without a piece number: '{}'", v);
      else if (CollectionEventState* event = p.CollectionEvent())
        event->AddPiece(piece, q);
      else
        Log::Warning("Game: event piece {} credited without a collection event", piece);
      break;
    }
    case EResource::LevelTicket: g.SetLevelTickets(add(g.LevelTickets())); break;
    case EResource::PremiumFood: p.Pets().AddPremiumPetFood(q); break;
    default: break;
  }
  StateAnalytics::ResourceEvent(Resource::ToName(item.Type()), q, source, extraTag);
}

namespace {
// 1: a booster, 2: a power-up, 3: a level ticket.
void RandomItem(std::vector<Resource>& out, int roll) {
  if (roll == 1)
    Credit(out, Resource::RandomBooster(), 1);
  else if (roll == 2)
    Credit(out, Resource::RandomPowerup(), 1);
  else
    Credit(out, EResource::LevelTicket, 1);
}
}  // namespace

std::vector<Resource> Game::DrawDailyRewards() {
  std::vector<Resource> out;
  Credit(out, EResource::Coins, GameData::CurrentBuyInAmount());
  RandomItem(out, Helpers::RandomRange(1, 3));
  return out;
}

std::vector<Resource> Game::DrawSmallEventReward() {
  std::vector<Resource> out;
  int roll = Helpers::RandomRange(1, 4);
  if (roll == 1)
    Credit(out, EResource::Coins, GameData::CurrentBuyInAmount());
  else
    RandomItem(out, roll - 1);
  return out;
}

std::vector<Resource> Game::DrawChallengeReward() {
  std::vector<Resource> out;
  Credit(out, EResource::Coins, GameData::ChallengeSetCoinReward);
  BoosterOrTicket(out);
  int roll = Helpers::RandomRange(1, Profile().Pets().HasAnyPet() ? 100 : 75);
  Credit(out, roll <= 75 ? Resource::RandomPowerup() : EResource::PremiumFood, 1);
  return out;
}

std::vector<Resource> Game::DrawEventTierReward(EventRewardTier::ERewardType type, const CollectionEventData& data) {
  using T = EventRewardTier::ERewardType;
  std::vector<Resource> out;
  auto buyIn = static_cast<float>(GameData::CurrentBuyInAmount());
  bool newPiece = false;
  switch (type) {
    case T::Big:
      Log::Info("Draw reward type - big");
      Credit(out, EResource::Coins, RoundedProduct(0.6f, buyIn));
      Credit(out, Resource::RandomPowerup(), 1);
      BoosterOrTicket(out);
      newPiece = true;
      break;
    case T::Medium: {
      Log::Info("Draw reward type - mid");
      int roll = Helpers::RandomRange(1, 100);
      Credit(out, EResource::Coins, RoundedProduct(0.4f, buyIn));
      BoosterOrTicket(out);
      newPiece = roll < 26;
      break;
    }
    case T::Small: {
      Log::Info("Draw reward type - small");
      int roll = Helpers::RandomRange(1, 100);
      Credit(out, EResource::Coins, RoundedProduct(0.25f, buyIn));
      newPiece = roll <= 10;
      break;
    }
    default: break;
  }
  const CollectionEventState* event = Profile().CollectionEvent();
  if (!event) {
    Log::Warning("Game: a tier reward drawn without a collection event");
    return out;
  }
  if (event->CollectedTierReward() < 3) {
    Log::Info("New event piece override: 100% chance");
    newPiece = true;
  }
  int piece;
  if (newPiece && event->CountUniquePieces() < data.PiecesCount) {
    piece = PickUniqueEventPiece(*event);
    if (piece > 0) LocalState::Instance().newCollectionEventPieces.push_back(piece);
  } else {
    piece = PickDuplicateEventPiece(*event);
  }
  if (piece > 0) out.emplace_back(EResource::EventPiece, 1, std::to_string(piece));
  return out;
}

int Game::PickUniqueEventPiece(const CollectionEventState& event) {
  std::vector<int> ids = PieceIds(event, false);
  if (ids.empty()) {
    Log::Warning("Game: every piece of {} is owned; no new piece to draw", event.EventId());
    return 0;
  }
  return PickAmong(ids);
}

int Game::PickDuplicateEventPiece(const CollectionEventState& event) {
  std::vector<int> ids = PieceIds(event, true);
  // With no piece owned there is nothing to duplicate; a new one is the only draw that exists.
  if (ids.empty()) return PickUniqueEventPiece(event);
  return PickAmong(ids);
}

}  // namespace ambrel
