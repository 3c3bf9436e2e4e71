/*
 * Builds the state of one run in the order Parts declares its members, publishing the shared
 * objects through a Scope before later members need them. Steps that are calls rather than objects
 * are written as bool members so that they run at a fixed point in that order. A failed profile or
 * settings read leaves started false, which skips the pricing and the load report but still
 * completes construction.
 */
#include "state/state_services.h"

#include <sys/utsname.h>
#include <unistd.h>

#include "engine/log.h"
#include "state/game.h"
#include "state/game_clock.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"
#include "state/time_shift.h"

namespace ambrel {

StateEnvironment& StateEnvironment::Instance() { return Installed<StateEnvironment>::Get(); }

namespace {

// The machine, its system and its memory, as the server's reports want them.
std::string MachineInfo() {
  utsname u{};
  std::string machine = "unknown", system = "unknown";
  if (uname(&u) == 0) {
    machine = u.machine;
    system = std::string(u.sysname) + " " + u.release;
  }
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // Widened before multiplying so the product isn't limited to the range of long; 2097152 pages of
  // 4096 bytes give 8192. An unavailable value gives 0.
  long long megabytes = pages > 0 && size > 0 ? static_cast<long long>(pages) * size / (1024 * 1024) : 0;
  return machine + "#" + system + "#" + std::to_string(megabytes);
}

// Returns true only so that it can initialise filled, which runs it ahead of the members that read
// env. The strings are moved out of the options.
bool Fill(StateEnvironment& env, StateOptions& o) {
  env.dataFolder = std::move(o.dataFolder);
  env.contentFolder = std::move(o.contentFolder);
  env.random = o.random;
  env.deviceInfo = o.deviceInfo.empty() ? MachineInfo() : std::move(o.deviceInfo);
  env.deviceLanguage = std::move(o.deviceLanguage);
  env.build = std::move(o.build);
  env.analytics = o.analytics;
  return true;
}

template <class T>
using Scope = typename Installed<T>::Scope;

}  // namespace

// Members are made top to bottom and destroyed bottom to top; each scope points its accessor at the
// object above it while the run lasts.
struct StateServices::Parts {
  // Both the clock and the zone pointer are dereferenced here, so the options must supply them.
  explicit Parts(StateOptions& o)
      : filled(Fill(env, o)), clock(*o.clock, *o.zone), shift(clock), data(env.contentFolder), player(env.dataFolder) {}

  StateEnvironment env;
  bool filled;
  Scope<StateEnvironment> envScope{env};
  GameClock clock;
  Scope<GameClock> clockScope{clock};
  TimeShift shift;
  Scope<TimeShift> shiftScope{shift};
  bool shiftSet = (clock.SetShift(&shift), true);
  ProfileEvents events;
  Scope<ProfileEvents> eventsScope{events};
  LocalState local;
  Scope<LocalState> localScope{local};
  CheatsState cheats;
  Scope<CheatsState> cheatsScope{cheats};
  HandOver handOver;
  Scope<HandOver> handOverScope{handOver};
  FeaturesData features;
  Scope<FeaturesData> featuresScope{features};
  GameRulesState rules;
  Scope<GameRulesState> rulesScope{rules};
  GameDataStore data;
  Scope<GameDataStore> dataScope{data};

  Player player;
  Scope<Player> playerScope{player};
  bool profileLoaded = player.Load();

  // Must stand above settings: MakeSettings may clear it, and a later initialiser would set it
  // back to true.
  bool settingsRead = true;
  GameSettings settings = MakeSettings();
  Scope<GameSettings> settingsScope{settings};
  bool started = profileLoaded && settingsRead;

  // The booster price holds the level of the start for the whole run.
  bool priced = (data.boostersPrice = started ? 3 * GameData::CurrentBuyInAmount() : 0, true);
  bool reported = (started ? player.ReportLoad() : void(), true);

  // Comes after features, which supplies the language list, and after settings, which may hold a
  // language override.
  Strings strings{env.contentFolder, env.deviceLanguage};
  Scope<Strings> stringsScope{strings};
  bool loaded = (Strings::LoadDefaultLanguage(), true);

  // Only the reset case saves here. When reading fails, defaults serve in memory and are not
  // written over the stored settings.
  GameSettings MakeSettings() {
    if (!profileLoaded) return GameSettings();
    if (!player.SettingsResetNeeded()) {
      if (auto read = GameSettings::Load(player.GameSettingsFilePath)) return *read;
      settingsRead = false;
      return GameSettings();
    }
    GameSettings fresh;
    fresh.path = player.GameSettingsFilePath;
    fresh.Save();
    return fresh;
  }
};

StateServices::StateServices(StateOptions options) : parts(std::make_unique<Parts>(options)) {}
// Defined here, where Parts is complete, because unique_ptr needs the full type to delete it.
StateServices::~StateServices() = default;
bool StateServices::Started() const { return parts->started; }

}  // namespace ambrel
