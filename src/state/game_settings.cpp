#include "state/game_settings.h"

#include "engine/files.h"
#include "engine/log.h"
#include "state/helpers.h"
#include "state/player_state.h"
#include "state/record_json.h"
#include "state/state_services.h"

namespace ambrel {

GameSettings& GameSettings::Instance() { return Installed<GameSettings>::Get(); }

std::optional<GameSettings> GameSettings::Load(const std::string& path) {
  GameSettings settings;
  settings.path = path;
  auto text = Files::ReadText(path);
  if (!text.ok() && text.error.refused) {
    // No save of ours leaves a pipe, a device or a huge file: that is damage, and the defaults replace it.
    Log::Warning("GameSettings: {} is {}; it is taken as damaged, using the defaults", path, text.error.message);
  } else if (!text.ok() && !text.error.notFound) {
    // A file that is there but cannot be read may be sound: writing the defaults would lose it.
    Log::Error("GameSettings: cannot read {}: {}", path, text.error.message);
    return std::nullopt;
  }
  if (text.ok()) {
    // Damaged settings are no reason to fail every start: the device's switches go back to their defaults.
    if (auto error = ReadRecord(*text.value, settings)) {
      Log::Warning("GameSettings: {} is unusable ({}); using the defaults", path, error->Describe());
      settings = GameSettings();
      settings.path = path;
    } else {
      return settings;
    }
  }
  settings.Save();
  return settings;
}

void GameSettings::Save() const {
  Helpers::SafeWriteInBackground(path, WriteRecord(*this, true),
                                 [](const FileError& e) { StateEnvironment::Instance().ReportWriteFailure(e); });
}

void GameSettings::SetAppleSignInName(std::string v) {
  appleSignInName = PlayerState::CutName(std::move(v));
  Save();
}

void GameSettings::CreateNewState() {
  std::string keep = path;
  *this = GameSettings();
  path = keep;
  Save();
}

}  // namespace ambrel
