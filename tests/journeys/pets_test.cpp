// The pets: the slot on the home overlay, the pets screen with its feeding, choosing, shop and way back,
// the lessons after the first pet, and presses at any moment that never feed twice nor leave the home
// lock taken.
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/scene_controller.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "features/challenge_view.h"
#include "features/pets_view.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/pet_slot.h"
#include "journey.h"
#include "pilot.h"
#include "state/feature_states.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr const char* kSlot = "$down_pet_btn";
constexpr const char* kFree = "$down_free_food_button";
constexpr const char* kPremium = "$down_premium_food_button";
constexpr const char* kBack = "$top_back_btn/back_btn";
constexpr int kFree1 = GameData::FreePetFoodFeedTime;
constexpr int kPremium1 = GameData::PremiumPetFoodFeedTime;
constexpr int kDay = GameData::PetFoodRechargeTime * 60;

struct Held {
  std::string id;
  int purchased = 0;
};

class Pets : public Journey {
 protected:
  // A player with these pets (the first chosen, each with that much food bought and none eaten) and
  // this much premium food comes to the house; the lessons are done unless asked for.
  void ArriveWithPets(const std::vector<Held>& pets, int premiumFood, bool lessonsDone = true,
                      long long lastFreeFood = 0) {
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 40;
      profile["global"]["challengesEnabled"] = true;
      profile["completedTutorials"] = {"tutorial_1",     "tutorial_2",          "single_lock",        "multi_lock",
                                       "enter_location", "unlock_challenges_1", "unlock_challenges_2"};
      if (lessonsDone)
        for (const char* lesson : {"pet_1", "pet_2"}) profile["completedTutorials"].push_back(lesson);
      nlohmann::json& record = profile["pets"];
      record["selectedPetId"] = pets.front().id;
      record["petsStates"] = nlohmann::json::array();
      for (const Held& pet : pets)
        record["petsStates"].push_back(
            {{"petId", pet.id}, {"foodSecondsEaten", 0}, {"foodSecondsPurchased", pet.purchased}});
      record["lastFreePetFoodTimestamp"] = lastFreeFood;
      record["premiumFood"] = premiumFood;
    });
    CloseTheOffer();
  }
  // After a kill the game starts again at the house.
  void RelaunchAtTheHouse() {
    Quit();
    Launch();
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Tap("connect_group/play_btn");
    ASSERT_TRUE(game->Until("rooms/play_btn", 15));
    game->Wait(2);
    CloseTheOffer();
  }
  // From level 25 the house offers the starter pack once a run.
  void CloseTheOffer() {
    if (game->Until("card_starter_offer(Clone)/exit_button", 4)) Tap("card_starter_offer(Clone)/exit_button");
    game->Wait(1.5);
  }

  nlohmann::json SavedPets() const {
    Helpers::FlushFiles();
    return nlohmann::json::parse(std::ifstream(dataDir + "/player_v1.json"))["pets"];
  }
  int Purchased(const std::string& id) const {
    nlohmann::json pets = SavedPets();
    for (const auto& pet : pets["petsStates"])
      if (pet["petId"] == id) return pet["foodSecondsPurchased"].get<int>();
    return -1;
  }
  int Eaten(const std::string& id) const {
    nlohmann::json pets = SavedPets();
    for (const auto& pet : pets["petsStates"])
      if (pet["petId"] == id) return pet["foodSecondsEaten"].get<int>();
    return -1;
  }

  void OpenPetsFromTheRooms() {
    Tap(kSlot);
    ASSERT_TRUE(game->Until(kFree, 5)) << "the pets screen opens with the chosen pet's feed buttons";
    game->Wait(0.6);
  }
  bool FeedButtonsAway() const {
    PetsView* view = Engine::Current().scenes().FindComponent<PetsView>();
    return view && view->Groups() && !view->Groups()->IsUIComponentVisible(kFree) &&
           !view->Groups()->IsUIComponentVisible(kPremium);
  }
  bool OnPetsScreen() const { return Engine::Current().scenes().Find("pets") != nullptr; }
  std::string SlotSprite() const {
    Object* slot = game->FindActive(kSlot);
    auto* sprite = slot ? slot->Get<SpriteRenderer>() : nullptr;
    return sprite ? sprite->picture.sprite : "";
  }
  // The carousel moves one card on, as a finger would that slides across the gap between two cards.
  void SwipeToNextPet() {
    game->Drag({2.8f, 0.5f}, {-2.8f, 0.5f}, 3);
    game->Wait(1.5);
  }
};

TEST_F(Pets, FreeAndPremiumFoodFeedTheChosenPetAndChoosingAnotherStopsTheFirstEating) {
  ArriveWithPets({{"dog"}, {"falcon"}}, 3);
  ASSERT_TRUE(Shows(kSlot)) << "a chosen pet shows in the slot";
  EXPECT_EQ(SlotSprite(), "dog_inactive");
  EXPECT_TRUE(Shows(std::string(kSlot) + "/hungry_icon"));

  OpenPetsFromTheRooms();
  EXPECT_TRUE(Shows("$down_free_food_button/timer/free_label"));
  EXPECT_EQ(TextAt("$down_premium_food_button/counter/label"), "3");
  Tap(kFree);
  game->Wait(0.5);
  EXPECT_EQ(Purchased("dog"), kFree1) << "free food gives 20 minutes";
  EXPECT_NEAR(SavedPets()["lastFreePetFoodTimestamp"].get<long long>(), Helpers::Now(), 1);
  EXPECT_TRUE(Shows("$down_free_food_button/timer/counter")) << "the next free food counts down";
  Tap(kFree);
  game->Wait(0.5);
  EXPECT_EQ(Purchased("dog"), kFree1) << "free food comes once a day";

  Tap(kPremium);
  game->Wait(0.5);
  EXPECT_EQ(Purchased("dog"), kFree1 + kPremium1) << "premium food gives 4 hours";
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 2);
  EXPECT_EQ(TextAt("$down_premium_food_button/counter/label"), "2");

  SwipeToNextPet();
  EXPECT_TRUE(FeedButtonsAway()) << "the feed buttons belong to the chosen pet";
  Tap("falcon/content/available/unlocked/inactive/select_button");
  game->Wait(1);
  EXPECT_EQ(SavedPets()["selectedPetId"], "falcon");
  EXPECT_TRUE(game->Until(kFree, 2)) << "the chosen pet gets the feed buttons";
  int eaten = Eaten("dog");
  game->Wait(5);
  EXPECT_EQ(Eaten("dog"), eaten) << "only the chosen pet eats";
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);

  Tap(kBack);
  ASSERT_TRUE(game->Until("rooms/play_btn", 5)) << "back leads to the house";
  game->Wait(1);
  EXPECT_EQ(SlotSprite(), "falcon_inactive");
}

// A card at the side is a finished card of its own: a short frame round its name and picture. Only the
// centred card of a pet held stands at full height, with its details, and paging hands that height on; a
// pet not won yet has no details, and its card keeps the short frame with the info button on its picture.
TEST_F(Pets, OnlyTheCentredHeldPetStandsAtFullHeightAndACardAtTheSideEndsUnderItsPicture) {
  ArriveWithPets({{"dog", 3600}, {"falcon", 3600}}, 2);
  OpenPetsFromTheRooms();
  auto card = [](const std::string& pet) { return std::string("pets/carousel/pages/") + pet + "/content/"; };
  EXPECT_TRUE(Shows(card("dog") + "frame_full"));
  EXPECT_FALSE(Shows(card("falcon") + "frame_full"));

  SwipeToNextPet();
  EXPECT_FALSE(Shows(card("dog") + "frame_full")) << "the dog's card at the side drops its full height";
  EXPECT_FALSE(Shows(card("dog") + "available/unlocked/common/info"));
  EXPECT_TRUE(Shows(card("falcon") + "frame_full"));
  EXPECT_FALSE(Shows(card("dolphin") + "unavailable/info"));

  SwipeToNextPet();
  EXPECT_FALSE(Shows(card("falcon") + "frame_full"));
  EXPECT_FALSE(Shows(card("dolphin") + "frame_full")) << "a pet not won yet keeps the short frame";
  EXPECT_TRUE(Shows(card("dolphin") + "unavailable/info"));
  // Measured in the card's own units: the side card's frame holds its picture and ends well above the foot
  // of the full card, where the details stand.
  auto bottom = [](const Object& o, float height) { return o.transform().LocalPosition().y - height / 2; };
  for (const char* side : {"dog", "dolphin"}) {
    Object* content = game->FindActive(card(side) + "frame");
    content = content ? content->Parent() : nullptr;
    ASSERT_TRUE(content) << side;
    const Object& frame = content->At("frame");
    const Object& full = content->At("frame_full");
    const Object& picture =
        content->At(side == std::string("dog") ? "available/unlocked/common/pet_icon" : "unavailable/pet_icon");
    float frameBottom = bottom(frame, frame.Need<SlicedSprite>().size.y);
    EXPECT_LT(frameBottom, bottom(picture, picture.Need<SpriteRenderer>().size.y)) << side;
    EXPECT_GT(frameBottom, bottom(full, full.Need<SlicedSprite>().size.y) + 1) << side;
  }
}

TEST_F(Pets, WithoutPremiumFoodItsButtonOpensTheShopOnTheFoodPage) {
  ArriveWithPets({{"dog"}}, 0);
  OpenPetsFromTheRooms();
  EXPECT_EQ(TextAt("$down_premium_food_button/counter/label"), "+");
  Tap(kPremium);
  ASSERT_TRUE(game->Until("header_buttons/food_selected", 5));
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Shop);
  game->Key("back");
  game->Wait(1.5);
  EXPECT_EQ(Engine::Current().scenes().Find("shop"), nullptr);
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);
  EXPECT_TRUE(Shows(kPremium)) << "the screen takes presses again";
}

// Free food that comes due while the screen is open turns the button to free and feeds at once.
TEST_F(Pets, FreeFoodThatComesDueOnTheOpenScreenCanBeTakenThere) {
  long long soon = static_cast<long long>(HarnessOptions{}.now) - kDay + 20;
  ArriveWithPets({{"dog", 600}}, 0, true, soon);
  OpenPetsFromTheRooms();
  EXPECT_TRUE(Shows("$down_free_food_button/timer/counter"));
  Tap(kFree);
  EXPECT_EQ(Purchased("dog"), 600) << "not yet due";
  ASSERT_TRUE(game->WaitFor([this] { return Shows("$down_free_food_button/timer/free_label"); }, 30));
  game->Wait(0.2);
  Tap(kFree);
  game->Wait(0.5);
  EXPECT_EQ(Purchased("dog"), 600 + kFree1);
}

// Under a pet that is not held the feed buttons slide off the screen, where a patient player cannot
// press them: with the free food due, the way back is still what moves the game on.
TEST_F(Pets, UnderAPetNotHeldTheWayBackLeavesTheScreenWithTheFreeFoodDue) {
  ArriveWithPets({{"dog", 600}}, 0);
  OpenPetsFromTheRooms();
  ASSERT_TRUE(Player::State().Pets().IsFreePetFoodReady());
  SwipeToNextPet();
  ASSERT_TRUE(game->WaitFor([this] { return FeedButtonsAway(); }, 3));
  game->Wait(1);
  Pilot pilot(*game);
  EXPECT_TRUE(pilot.StepUntil([this] { return !OnPetsScreen(); }, 10)) << Screen();
  EXPECT_EQ(Purchased("dog"), 600) << "nothing fed on the way out";
}

// The first pet's lessons: on the board the slot is pointed at, on the pets screen the info button and
// then the feed buttons; back leads to the board of the location the carousel showed.
TEST_F(Pets, TheLessonsLeadFromTheBoardThroughThePetsScreenAndBack) {
  ArriveWithPets({{"dog"}}, 3, false);
  Tap("challenges_btn");
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::UnlockPetTutorial_1; }, 5));
  game->Wait(1);
  Tap(kSlot);
  ASSERT_TRUE(game->Until(kFree, 8) || OnPetsScreen());
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::UnlockPetTutorial_2; }, 5));
  game->Wait(1);
  EXPECT_TRUE(FeedButtonsAway()) << "only the info button is offered";
  Tap("dog/content/available/unlocked/common/info/info_button");
  ASSERT_TRUE(game->Until("pet_info_window/root/close", 3));
  EXPECT_EQ(TextAt("pet_info_window/root/title/label"), "Hudson");
  game->Wait(0.6);
  Tap("pet_info_window/root/close");
  ASSERT_TRUE(game->Until(kFree, 4)) << "the feed buttons come back for their lesson";
  game->Wait(1);
  Tap(kFree);
  game->Wait(1);
  EXPECT_EQ(Purchased("dog"), kFree1);
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);
  for (ETutorial lesson : {ETutorial::Pet_1, ETutorial::Pet_2})
    EXPECT_TRUE(Player::State().IsTutorialCompleted(lesson));

  Tap(kBack);
  ASSERT_TRUE(game->WaitFor([] { return Engine::Current().scenes().Find("challenges") != nullptr; }, 8));
  EXPECT_EQ(HouseController::CurrentSection(), ESection::Challenges);
}

// Presses, drags and back keys anywhere, at any moment, end with the lock Ready, and each portion of food
// is given once: what the pets hold is what the day's free portion and the premium units used add up to.
TEST_F(Pets, RandomPressesEndWithTheLockReadyAndFoodGivenOnce) {
  ArriveWithPets({{"dog"}, {"falcon"}, {"dolphin"}}, 4);
  OpenPetsFromTheRooms();
  std::mt19937 random(7);
  auto uniform = [&random](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  int visits = 1;
  for (int i = 0; i < 400; ++i) {
    // Back at the house, the slot leads there again once the house takes presses.
    if (!OnPetsScreen() && Shows(kSlot) && HomeLock::IsReady() &&
        HouseController::state == HouseController::EHouseState::Ready) {
      game->Tap(kSlot);
      ++visits;
    }
    int kind = std::uniform_int_distribution<int>(0, 9)(random);
    std::vector<ScreenButton> buttons = game->Buttons();
    if (kind < 6 && !buttons.empty())
      game->TapAt(buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)].at);
    else if (kind < 8)
      game->Drag({uniform(-9, 9), uniform(-5, 5)}, {uniform(-9, 9), uniform(-5, 5)}, uniform(0, 0.4f));
    else if (kind == 8)
      game->Key("back");
    else
      game->Wait(uniform(0, 0.5f));
    if (Shows("shop/root/exit")) game->Key("back");
  }
  game->Wait(3);
  EXPECT_GT(visits, 1) << "the presses also found the way back";
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);
  nlohmann::json pets = SavedPets();
  int premiumUsed = 4 - pets["premiumFood"].get<int>();
  int bought = 0;
  for (const auto& pet : pets["petsStates"]) bought += pet["foodSecondsPurchased"].get<int>();
  int freeGiven = pets["lastFreePetFoodTimestamp"].get<long long>() > 0 ? 1 : 0;
  EXPECT_EQ(bought, freeGiven * kFree1 + premiumUsed * kPremium1);
}

// A pet just won flies from the board into the slot, which appears with it, hungry; a later pet leaves the
// slot with the chosen one.
TEST_F(Pets, AWonPetFliesIntoTheSlotWhichAppearsWithTheFirst) {
  ArriveAtHouse({{"levelsCompleted", 40}});
  CloseTheOffer();
  EXPECT_FALSE(Shows(kSlot)) << "no pet, no slot";
  PetSlot* slot = Engine::Current().scenes().FindComponent<PetSlot>(true);
  ASSERT_NE(slot, nullptr);
  auto fly = [&](EPet pet, bool first) {
    Object& picture = CreateObject("won_pet");
    picture.Add<SpriteRenderer>().SetSprite("challenges_rewards", Pet::ToName(pet));
    picture.transform().SetWorldPosition({0, 0, 0});
    picture.transform().SetLocalScale(glm::vec3(2.25f));
    Player::State().Pets().AddPet(pet);
    if (first) Player::State().Pets().SelectPet(Pet::ToName(pet));
    slot->GrabPet(picture, PetSlot::kFlightTime * 0.6f, first);
    game->Wait(0.4);
    EXPECT_NE(game->FindActive("won_pet"), nullptr) << "it waits, then flies";
    game->Wait(2);
    EXPECT_EQ(game->FindActive("won_pet"), nullptr) << "it is gone into the slot";
  };
  fly(EPet::Dog, true);
  ASSERT_TRUE(Shows(kSlot));
  EXPECT_EQ(SlotSprite(), "dog_inactive");
  EXPECT_TRUE(Shows(std::string(kSlot) + "/hungry_icon")) << "a pet just won is hungry";
  EXPECT_FLOAT_EQ(slot->transform().LocalScale().x, 1);
  fly(EPet::Falcon, false);
  EXPECT_EQ(SlotSprite(), "dog_inactive") << "the chosen pet stays in the slot";
}

// The level end's tenth win on New York's first set, for a player without a pet and before the pet
// lessons, brings the house back to the board with the set's reward waiting.
class PetsWonOnABoard : public Pets {
 protected:
  static constexpr const char* kCollect = "congratulations_window/unscaled_root/collect_button";
  static constexpr const char* kStamp = "challenges/pyramid_root/1/root/unlocked/stamp";

  void WinNewYorksTenth() {
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 60;
      profile["global"]["challengesEnabled"] = true;
      profile["unlockedLocations"] = {"paris", "new_york"};
      profile["completedTutorials"] = {"tutorial_1",          "tutorial_2",         "single_lock",
                                       "multi_lock",          "enter_location",     "unlock_challenges_1",
                                       "unlock_challenges_2", "tutorial_challenges"};
      profile["challenges"]["challengesSetsState"] = {
          {{"location", "new_york"}, {"isSetUnlocked", true}, {"challengesCompleted", 9}, {"isRewardWaiting", false}}};
    });
    CloseTheOffer();
    // The level was entered from the board, so the house comes back on the challenges.
    Tap("$down_challenges_button/challenges_btn");
    ASSERT_TRUE(game->Until("$down_challenges_back/back_btn", 8));
    ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 5));
    ChallengesState& challenges = Player::State().Challenges();
    ChallengesSetState& set = *challenges.GetChallengesSetState("new_york");
    challenges.CompleteChallenge(set);
    ASSERT_TRUE(ChallengesState::IsSetCompleted(set));
    challenges.CompleteSet(set);
    ChallengeView::InitWith({"new_york", true});
    // The table ends once the change to the challenges has cleared.
    ASSERT_TRUE(game->WaitFor([] { return !SceneController::Instance()->IsChanging(); }, 5));
    ASSERT_TRUE(HandOver::Instance().hooks.tryChangeScene({"house"}));
    ASSERT_TRUE(game->Until(kCollect, 15)) << "the dog is presented";
  }
  void ExpectTheDogKeptOnce() const {
    nlohmann::json saved = SavedPets();
    ASSERT_EQ(saved["petsStates"].size(), 1u);
    EXPECT_EQ(saved["petsStates"][0]["petId"], "dog");
    EXPECT_EQ(saved["selectedPetId"], "dog");
    Helpers::FlushFiles();
    nlohmann::json profile = nlohmann::json::parse(std::ifstream(dataDir + "/player_v1.json"));
    EXPECT_FALSE(profile["challenges"]["challengesSetsState"][0]["isRewardWaiting"].get<bool>());
  }
};

TEST_F(PetsWonOnABoard, FliesHungryIntoTheSlotThenThePetsScreenFeedsAndLeadsBackToTheBoard) {
  ASSERT_NO_FATAL_FAILURE(WinNewYorksTenth());
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 3) << "saved before it is shown";
  PetSlot* slot = Engine::Current().scenes().FindComponent<PetSlot>(true);
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->object().ActiveSelf()) << "the slot waits for the dog";
  Object* shown = game->FindActive("congratulations_window/unscaled_root/icon");
  ASSERT_NE(shown, nullptr) << "the board's picture of the dog is in the window";
  Ref<Object> flying(*shown);
  game->Wait(0.6);
  Tap(kCollect);
  game->Wait(0.3);
  ASSERT_NE(flying.Get(), nullptr) << "the picture flies on";
  EXPECT_EQ(flying->Parent(), nullptr) << "it left the window";
  EXPECT_EQ(flying->GetScene(), slot->object().GetScene());
  EXPECT_FALSE(slot->object().ActiveSelf()) << "the slot appears only when the dog arrives";
  ASSERT_TRUE(game->WaitFor([this] { return Shows(kSlot); }, 3)) << "the slot appears with the dog";
  EXPECT_EQ(SlotSprite(), "dog_inactive");
  EXPECT_TRUE(Shows(std::string(kSlot) + "/hungry_icon"));
  ASSERT_TRUE(game->WaitFor([this] { return Shows(kStamp); }, 4)) << "the set is stamped";
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::UnlockPetTutorial_1; }, 6))
      << "the pet lesson follows the stamp";
  EXPECT_EQ(flying.Get(), nullptr) << "the flown picture is gone";
  game->Wait(1);

  Tap(kSlot);
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::UnlockPetTutorial_2; }, 8));
  game->Wait(1);
  Tap("dog/content/available/unlocked/common/info/info_button");
  ASSERT_TRUE(game->Until("pet_info_window/root/close", 3));
  game->Wait(0.6);
  Tap("pet_info_window/root/close");
  ASSERT_TRUE(game->Until(kFree, 4));
  game->Wait(1);
  Tap(kFree);
  game->Wait(1);
  EXPECT_EQ(Purchased("dog"), kFree1) << "free food gives 20 minutes";
  for (int i = 1; i <= 3; ++i) {
    Tap(kPremium);
    game->Wait(0.5);
    EXPECT_EQ(Purchased("dog"), kFree1 + i * kPremium1) << "each premium food gives 4 hours";
  }
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 0);
  EXPECT_EQ(TextAt("$down_premium_food_button/counter/label"), "+");
  Tap(kPremium);
  ASSERT_TRUE(game->Until("header_buttons/food_selected", 5)) << "no food opens the shop's food page";
  game->Key("back");
  game->Wait(1.5);
  ASSERT_TRUE(HomeLock::IsReady());
  Tap(kBack);
  ASSERT_TRUE(game->WaitFor([] { return Engine::Current().scenes().Find("challenges") != nullptr; }, 8))
      << "back returns to the board";
  EXPECT_EQ(HouseController::CurrentSection(), ESection::Challenges);

  ASSERT_NO_FATAL_FAILURE(RelaunchAtTheHouse());
  ExpectTheDogKeptOnce();
  EXPECT_EQ(Purchased("dog"), kFree1 + 3 * kPremium1);
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 0);
  EXPECT_EQ(SlotSprite(), "dog_active");
  for (ETutorial lesson : {ETutorial::Pet_1, ETutorial::Pet_2})
    EXPECT_TRUE(Player::State().IsTutorialCompleted(lesson)) << "the lessons are not shown again";
}

// A kill in the middle of the presentation keeps the dog and its food, and the next visit of the
// challenges shows no reward again.
TEST_F(PetsWonOnABoard, AKillDuringThePresentationKeepsTheDogAndShowsItNoMore) {
  ASSERT_NO_FATAL_FAILURE(WinNewYorksTenth());
  ASSERT_NO_FATAL_FAILURE(RelaunchAtTheHouse());
  ExpectTheDogKeptOnce();
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 3);
  EXPECT_TRUE(Shows(kSlot));
  Tap("$down_challenges_button/challenges_btn");
  ASSERT_TRUE(game->WaitFor([] { return Engine::Current().scenes().Find("challenges") != nullptr; }, 5));
  game->Wait(4);
  EXPECT_FALSE(Shows(kCollect)) << "the reward is not shown twice";
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 3) << "nor credited twice";
}

// A kill right after a feed keeps that feed, and the next start gives nothing again.
TEST_F(Pets, AKillAfterFeedingKeepsTheFoodAndRepeatsNothing) {
  ArriveWithPets({{"dog"}}, 2);
  OpenPetsFromTheRooms();
  Tap(kFree);
  game->Wait(0.5);
  Tap(kPremium);
  ASSERT_NO_FATAL_FAILURE(RelaunchAtTheHouse());
  EXPECT_EQ(Purchased("dog"), kFree1 + kPremium1);
  EXPECT_EQ(SavedPets()["premiumFood"].get<int>(), 1);
  EXPECT_EQ(SlotSprite(), "dog_active") << "the fed pet shows fed";
  OpenPetsFromTheRooms();
  Tap(kFree);
  game->Wait(0.5);
  EXPECT_EQ(Purchased("dog"), kFree1 + kPremium1);
}

}  // namespace
}  // namespace ambrel
