// Keyframed clips: each moves, scales, turns, fades, tints or shows and hides parts of its object over
// its length, from one key to the next. A clip starts when its trigger is set (or by name), once or in
// a loop; when a clip that does not loop ends, its last keys are written exactly.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/field_visitor.h"

#include <glm/vec4.hpp>

namespace ambrel {

enum class ClipProperty { Position, Scale, Rotation, Alpha, Color, Active };
std::span<const EnumName> EnumNames(ClipProperty);

struct ClipKey {
  float time = 0;
  glm::vec4 value{0};  // x, y, z for places, scales and angles; x for alpha and active; rgba for colour
  void Fields(FieldVisitor& f) {
    f("time", time);
    f("value", value);
  }
};

struct ClipTrack {
  std::string path;  // a child's path below the clip's object; empty for the object itself
  ClipProperty property = ClipProperty::Position;
  std::vector<ClipKey> keys;  // in time order
  void Fields(FieldVisitor& f) {
    f("path", path);
    f("property", property);
    f("keys", keys);
  }
};

struct ClipData {
  std::string name;
  std::string trigger;  // setting this trigger starts the clip
  float length = 1;
  bool loop = false;
  std::vector<ClipTrack> tracks;
  void Fields(FieldVisitor& f) {
    f("name", name);
    f("trigger", trigger);
    f("length", length);
    f("loop", loop);
    f("tracks", tracks);
  }
};

class Clip : public Component {
 public:
  std::vector<ClipData> clips;
  std::string playOnStart;  // a clip's name

  void Fields(FieldVisitor& f) override;
  // Starts the clips whose trigger this is; an unknown trigger is an error naming it.
  void SetTrigger(std::string_view trigger);
  // Starts the clip from its beginning, in place of the one playing.
  void Play(std::string_view name);
  void Stop() { playing = -1; }
  bool Playing() const { return playing >= 0; }
  // The playing clip's name; empty when none plays.
  std::string_view Current() const { return playing >= 0 ? std::string_view(clips[playing].name) : std::string_view(); }
  Event<const std::string&>& Finished() { return finished; }

  // Advances by `dt` and writes the clip's values: the frame does it, and tests may.
  void Step(float dt);

 protected:
  void Start() override;
  void Update(float dt) override { Step(dt); }

 private:
  void Apply(const ClipData& clip, float time);

  int playing = -1;
  float time = 0;
  Event<const std::string&> finished;
};

}  // namespace ambrel
