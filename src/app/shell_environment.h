// What the shell's components take from the run rather than make: the network, the sound output, the
// shipped content folder and the identity and sync services. The application installs one for the run
// before the root scene loads; a test installs its own.
#pragma once

#include <string>

#include "state/installed.h"

namespace ambrel {

class Audio;
class Http;
class AccountServices;

struct ShellEnvironment {
  Http* http = nullptr;
  Audio* audio = nullptr;
  std::string contentFolder;  // the shipped content, with bundles/ in it
  std::string dataFolder;     // the persistent data folder
  // The content's sources, where the level editor also stores what it writes; empty: none.
  std::string sourceContentFolder;
  std::string version;
  // None: the start-up screen offers no sign-in and syncs nothing.
  AccountServices* accounts = nullptr;

  static ShellEnvironment* Find() { return Installed<ShellEnvironment>::Find(); }
  using Scope = Installed<ShellEnvironment>::Scope;
};

}  // namespace ambrel
