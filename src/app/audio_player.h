// A place on a screen object that sounds come from: music streamed, or effects laid over each other.
// Its source is made from the run's sound output when the object is created.
#pragma once

#include <memory>

#include "engine/audio.h"
#include "engine/component.h"

namespace ambrel {

class AudioPlayer : public Component {
 public:
  bool music = false;
  bool loop = false;

  void Fields(FieldVisitor& f) override;
  // Made on first use, so that whoever looks first in the scene's creation finds it. None when the run
  // has no sound output.
  AudioSource* Source() const;

 protected:
  void Awake() override;

 private:
  mutable std::unique_ptr<AudioSource> source;
};

}  // namespace ambrel
