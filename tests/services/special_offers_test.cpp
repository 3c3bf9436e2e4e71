/*
 * Plays the home screen's offer rules against a clock the test moves by hand and a fake HTTP layer
 * that supplies the server's offers. HomeStart runs expiry and then activation and returns the
 * name of the active offer, empty when there is none. Between calls a test lets time pass,
 * finishes an offer or begins a new run. Waits between offers outlast a run, while the spacing of
 * activations and the presented flag belong to one run.
 */
#include "services/special_offers.h"

#include "engine/fake_http.h"
#include "state/helpers.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

constexpr int kHour = 3600, kDay = 86400;

class SpecialOffersTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
    downloader = std::make_unique<Downloader>(http, "https://game.test");
  }
  // The rules and the downloader go before the base tears down the state; http is a member, so it
  // outlives the downloader built on it.
  void TearDown() override {
    rules.reset();
    downloader.reset();
    StateTest::TearDown();
  }
  // A home start-up sequence: expiry first, then the activation rules.
  std::string HomeStart() {
    // An offer past its deadline has to be ended first, or it would still count as the active one
    // when the next is chosen.
    SpecialOffers::CheckAndUpdateActiveOffers();
    SpecialOffers::CheckAndActivateNewOffers();
    return Global().ActiveMainOfferName();
  }
  // The game is started again: the spacing and the presented flag are forgotten.
  void NewRun() {
    // Resetting first destroys the old rules before the new ones are constructed; a plain
    // assignment would have both alive for a moment.
    rules.reset();
    rules = std::make_unique<SpecialOffers>();
    LocalState::Instance().offerPresentedInCurrentSession = false;
  }
  void Later(int seconds) { clock.Advance(seconds); }
  void Fetch(const std::string& answer) {
    // The answer is queued before the request that uses it, and Poll then delivers it, so the
    // downloader has dealt with it when Fetch returns.
    http.AnswerOnce("PUT", "https://game.test/api/v1/special_offers_info", {200, answer, "", 0});
    downloader->RefreshCurrentOffers();
    http.Poll();
  }

  FakeHttp http;
  std::unique_ptr<Downloader> downloader;
  std::unique_ptr<SpecialOffers> rules = std::make_unique<SpecialOffers>();
};

TEST_F(SpecialOffersTest, TheStarterPacksComeInTurnAfterTheirWaits) {
  Global().SetLevelsCompleted(24);
  EXPECT_EQ(HomeStart(), "");
  Global().SetLevelsCompleted(25);
  EXPECT_EQ(HomeStart(), "starter_pack_1");
  EXPECT_EQ(Helpers::UnixTimeStampFromDate(Global().ActiveMainOfferDeadline()), Now() + kDay);

  // It expires unbought; the next waits a day from the moment the expiry was seen, not from the deadline.
  Later(kDay + 5 * kHour);
  // The expiry is seen here, 29 hours after activation. 23 hours later it is still too early, and
  // one hour and a second more completes the day.
  NewRun();
  EXPECT_EQ(HomeStart(), "");
  Later(kDay - kHour);
  NewRun();
  EXPECT_EQ(HomeStart(), "");
  Later(kHour + 1);
  EXPECT_EQ(HomeStart(), "starter_pack_2");

  for (const char* next : {"starter_pack_3", "starter_pack_4"}) {
    Later(kDay);
    NewRun();
    // Only the expiry step runs, which starts the wait at this moment. Two days and a second later
    // the next pack is due.
    SpecialOffers::CheckAndUpdateActiveOffers();
    Later(2 * kDay + 1);
    NewRun();
    EXPECT_EQ(HomeStart(), next);
  }
  Later(kDay);
  NewRun();
  EXPECT_EQ(HomeStart(), "");
  EXPECT_TRUE(Profile().IsFeatureEnabled("starter_pack_completed")) << "all four were offered";
}

TEST_F(SpecialOffersTest, AfterTheStarterPacksServerOffersThenBundles) {
  WriteContent("shop_products/special_offers/bundle_garden.json",
               R"({"category":"special_offer","subcategory":"bundle","price":2.99,"iapStoreId":"x"})");
  // Marks the packs as done, so the test need not play through all four.
  Profile().EnableFeature("starter_pack_completed");
  Fetch(R"({"status":"ok","offers":[{"name":"summer_box"},{"name":"no_such_product"}]})");
  ASSERT_TRUE(downloader->AreCurrentOffersReady());
  Fetch(R"({"status":"ok"})");
  EXPECT_EQ(downloader->CurrentOffers().size(), 2u) << "an answer without a list keeps the held one";

  EXPECT_EQ(HomeStart(), "summer_box");
  Global().FinishOffer("summer_box");  // bought at once
  EXPECT_EQ(HomeStart(), "") << "fifteen minutes between activations of a run";
  // Exactly 900 seconds are enough; the limit itself already allows the next activation.
  Later(15 * 60);
  EXPECT_EQ(HomeStart(), "no_such_product") << "a name without a product is offered all the same";
  Global().FinishOffer("no_such_product");
  Later(kDay);
  NewRun();
  EXPECT_EQ(HomeStart(), "") << "a bundle waits three days";
  // With the day above this makes three days and a second since the last offer was finished.
  Later(2 * kDay + 1);
  NewRun();
  EXPECT_EQ(HomeStart(), "bundle_garden");
}

TEST_F(SpecialOffersTest, NothingAfterAPresentationOrWhileTheJarIsOffered) {
  Global().SetLevelsCompleted(30);
  Global().ActivateMainOffer("coin_jar", kDay);
  // Level 30 would already earn the first starter pack, but the running jar keeps its place.
  EXPECT_EQ(HomeStart(), "coin_jar");
  Later(kDay);
  LocalState::Instance().offerPresentedInCurrentSession = true;
  EXPECT_EQ(HomeStart(), "") << "the jar ended, but an offer was presented in this run";
  NewRun();
  EXPECT_EQ(HomeStart(), "starter_pack_1");
}

}  // namespace
}  // namespace ambrel::test
