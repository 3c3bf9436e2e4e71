// Our own ad network. It initialises with one test adapter, loads an ad for any unit id (keeping every
// request and its extras for a test to read), and shows a full-screen test ad ("Test ad: no real ad is
// shown") through the sheet it is given: the sheet tells whether the player stayed to the end. While the
// test ad shows, its activity lives. A test, or the driver, scripts what the next ad shown does instead,
// or that initialisation never completes and loads fail.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/stand_in/sign_in.h"

namespace ambrel {

class StandInAndroidBridge;

class StandInAdNetwork final : public AdNetwork {
 public:
  static constexpr const char* kUnitId = "stand-in-rewarded-video";
  static constexpr const char* kActivity = "TestAdActivity";
  // The watched outcome ends the ad as the player would after its countdown; skipped closes it before;
  // fail reports a failure to show; unavailable leaves the network without an ad until the next load;
  // hang stops the main thread inside the show until Release.
  enum class EOutcome { Watched, Skipped, Fail, Unavailable, Hang };

  explicit StandInAdNetwork(StandInAndroidBridge& device) : device(device) {}

  bool initializes = true;
  bool loadsFail = false;
  // What the next ad shown does; none: the player decides on the sheet.
  std::optional<EOutcome> nextOutcome;
  // Opens the test ad and hands on, once, whether it was watched to the end.
  using ShowSheet = std::function<void(std::function<void(bool watched)> closed)>;
  ShowSheet showSheet;
  // How long a hang lasts when nothing releases it, in real seconds; 0: until released.
  double hangLimitSeconds = 0;

  void Initialize(std::function<void(std::vector<Adapter>)> done) override;
  void LoadRewarded(const std::string& unitId, const std::map<std::string, std::string>& extras,
                    std::function<void(Loaded)> done) override;
  bool CanShow(AdId ad) const override;
  void Show(AdId ad, ShowEvents events) override;
  void Destroy(AdId ad) override;
  void Poll() { answers.Poll(); }
  // Any thread: a hanging ad lets the main thread go on, closed early.
  void Release() { released = true; }

  struct LoadRequest {
    std::string unitId;
    std::map<std::string, std::string> extras;
  };
  std::vector<LoadRequest> loads;
  int initializations = 0;
  int shown = 0;
  bool Showing() const { return showing != 0; }

 private:
  void Close(AdId ad, bool watched);

  StandInAndroidBridge& device;
  LaterAnswers answers;
  int nextAd = 0;
  AdId held = 0;
  AdId showing = 0;
  bool unavailable = false;
  ShowEvents events;
  std::atomic<bool> released{false};
};

}  // namespace ambrel
