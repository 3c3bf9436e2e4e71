// The platform's rewarded-video ad network: it initialises once with its adapters, loads an ad for a unit
// id with a request's extras, and shows a loaded ad full screen, telling of its opening, its reward, a
// failure to show and its close. Every answer comes on the main thread, in a later frame, never inside
// the call that asked.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ambrel {

class AdNetwork {
 public:
  struct Adapter {
    std::string name;
    std::string state;  // "Ready" or "NotReady"
    std::string description;
  };
  // A loaded ad; 0 is none.
  using AdId = int;
  struct Loaded {
    AdId ad = 0;
    std::optional<std::string> error;
  };
  struct ShowEvents {
    std::function<void()> opened;
    std::function<void()> reward;
    std::function<void(const std::string& error)> failedToShow;
    std::function<void()> closed;
  };

  virtual ~AdNetwork() = default;
  virtual void Initialize(std::function<void(std::vector<Adapter>)> done) = 0;
  virtual void LoadRewarded(const std::string& unitId, const std::map<std::string, std::string>& extras,
                            std::function<void(Loaded)> done) = 0;
  virtual bool CanShow(AdId ad) const = 0;
  virtual void Show(AdId ad, ShowEvents events) = 0;
  virtual void Destroy(AdId ad) = 0;
};

}  // namespace ambrel
