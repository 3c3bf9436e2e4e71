/*
 * Plays a rewarded ad's life with scripted answers. Loading hands out an id and holds it, Show
 * marks that id as showing and starts the ad's activity, and Close undoes both before it reports.
 * Callbacks go through a queue that Poll drains, so the caller hears them after its call has
 * returned.
 */
#include "platform/stand_in/ads.h"

#include <chrono>
#include <thread>
#include <utility>

#include "engine/log.h"
#include "platform/stand_in/android_bridge.h"

namespace ambrel {
namespace {
constexpr int kHangPollMilliseconds = 10;
}  // namespace

void StandInAdNetwork::Initialize(std::function<void(std::vector<Adapter>)> done) {
  ++initializations;
  if (!initializes) return;
  answers.Later([done = std::move(done)] { done({{"StandInAdapter", "Ready", "Test ads of our own"}}); });
}

void StandInAdNetwork::LoadRewarded(const std::string& unitId, const std::map<std::string, std::string>& extras,
                                    std::function<void(Loaded)> done) {
  loads.push_back({unitId, extras});
  std::string text;
  for (const auto& [key, value] : extras) text += " " + key + "=" + value;
  Log::Info("StandInAds: load of a rewarded ad for {}, extras:{}", unitId, text.empty() ? " none" : text);
  // The outcome is fixed at the request, not at the answer. After an Unavailable show one load
  // fails and clears the mark, and the next succeeds.
  bool fails = loadsFail || std::exchange(unavailable, false);
  answers.Later([this, fails, done = std::move(done)] {
    if (fails) return done({0, std::string("No fill: the test network has no ad now")});
    // Ids start at 1, which keeps 0 free for none; a newer load replaces the held ad.
    held = ++nextAd;
    done({held, std::nullopt});
  });
}

bool StandInAdNetwork::CanShow(AdId ad) const { return ad != 0 && ad == held && !unavailable && !showing; }

void StandInAdNetwork::Show(AdId ad, ShowEvents shownEvents) {
  ++shown;
  events = std::move(shownEvents);
  std::optional<EOutcome> outcome = std::exchange(nextOutcome, std::nullopt);
  if (outcome == EOutcome::Unavailable) {
    unavailable = true;
    outcome = EOutcome::Fail;
  }
  // A failed show starts no activity and sends neither opened nor closed.
  if (outcome == EOutcome::Fail || ad == 0) {
    answers.Later([this] {
      if (events.failedToShow) events.failedToShow("Test ad: the ad could not be shown");
    });
    return;
  }
  showing = ad;
  device.ActivityStarted(kActivity);
  answers.Later([this] {
    if (events.opened) events.opened();
  });
  if (outcome == EOutcome::Hang) {
    Log::Info("StandInAds: the test ad hangs the game");
    // Reset before the wait, so a Release from an earlier ad does not end this hang.
    released = false;
    auto start = std::chrono::steady_clock::now();
    auto limit = std::chrono::duration<double>(hangLimitSeconds);
    while (!released && !device.Exited() && (hangLimitSeconds <= 0 || std::chrono::steady_clock::now() - start < limit))
      std::this_thread::sleep_for(std::chrono::milliseconds(kHangPollMilliseconds));
    Close(ad, false);
    return;
  }
  if (outcome) return Close(ad, outcome == EOutcome::Watched);
  // Without a sheet to ask, the ad counts as watched.
  if (!showSheet) return Close(ad, true);
  showSheet([this, ad](bool watched) { Close(ad, watched); });
}

// Both answers of a watched ad come in one frame, the reward first.
void StandInAdNetwork::Close(AdId ad, bool watched) {
  answers.Later([this, ad, watched] {
    // A second close of the same ad finds showing changed and reports nothing.
    if (showing != ad) return;
    showing = 0;
    device.ActivityDestroyed(kActivity);
    if (watched && events.reward) events.reward();
    if (events.closed) events.closed();
  });
}

void StandInAdNetwork::Destroy(AdId ad) {
  if (held == ad) held = 0;
}

}  // namespace ambrel
