// The long-lived state of one run, made by the application in a stated order and destroyed in reverse:
// the environment and clock first, then the analytics sink, the profile, the device settings, the economy's
// fixed prices and the string table. The static accessors of the rules only point at these objects, so a
// test can start and end a whole run in one process.
#pragma once

#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/event.h"
#include "engine/files.h"
#include "state/installed.h"

namespace ambrel {

class AnalyticsSink;

// The build's addresses and ids, which are settings rather than code.
struct BuildSettings {
  std::string serverBaseUrl;   // the game server's origin, no path
  std::string contentBaseUrl;  // the content network's base address, ending in "/"
  std::string makerWebAddress;
  std::string ambrelPackageId = "com.ambrel.tripeaks";
  std::string tessalyPackageId = "com.ambrel.tessaly";
  std::string venmarkPackageId = "com.ambrel.venmark";
  std::string rewardedVideoId;
  std::string adNetworkAppId;
};

struct StateEnvironment {
  std::string dataFolder;     // the persistent data folder, no trailing separator
  std::string contentFolder;  // the shipped content: data/, layouts/, lang/, shop_products/
  Random* random = nullptr;
  std::string deviceInfo;             // model, "#", system, "#", memory in MB
  std::string deviceLanguage = "en";  // the device language's short code, before availability
  BuildSettings build;
  AnalyticsSink* analytics = nullptr;
  // A failed file write of the profile, settings or queue; the application shows the storage notice.
  Event<const FileError&> onWriteFailure;

  static StateEnvironment& Instance();
  void ReportWriteFailure(const FileError& error) const { onWriteFailure.Raise(error); }
};

struct StateOptions {
  const Clock* clock = nullptr;
  const TimeZone* zone = nullptr;
  Random* random = nullptr;
  std::string dataFolder;
  std::string contentFolder;
  std::string deviceInfo;  // empty: read from the machine
  std::string deviceLanguage = "en";
  BuildSettings build;
  AnalyticsSink* analytics = nullptr;  // made before the profile so that "create" reaches it
};

class StateServices {
 public:
  explicit StateServices(StateOptions options);
  ~StateServices();
  StateServices(const StateServices&) = delete;
  StateServices& operator=(const StateServices&) = delete;

  // False when the profile or the settings could not be read from the device (a file-system error, not
  // damage): the start fails, and nothing on the device was changed.
  bool Started() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts;
};

}  // namespace ambrel
