// How the widgets reach the game's sound: whoever owns the sound player sets it here, and buttons and
// windows name their effects by clip. With none set they stay silent.
#pragma once

#include <functional>
#include <string>

namespace ambrel {

class UiSound {
 public:
  using Player = std::function<void(const std::string& clip)>;
  static void SetPlayer(Player p) { player = std::move(p); }
  // Plays at full volume, not limited to one a frame; an empty name plays nothing.
  static void Play(const std::string& clip) {
    if (!clip.empty() && player) player(clip);
  }

 private:
  static inline Player player;
};

}  // namespace ambrel
