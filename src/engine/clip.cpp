/*
 * Plays keyframed clips on an object and its children. SetTrigger and Start lead to Play, which
 * selects a clip by index and writes its first values at once; Step then advances the time and has
 * Apply sample each track and write the result. `playing` is -1 whenever no clip runs. Names and
 * triggers are matched by linear search, the first match winning.
 */
#include "engine/clip.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/component_types.h"
#include "engine/error.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/tween.h"

namespace ambrel {

namespace {

// The track's value at `time`: held before the first key and after the last, straight between.
glm::vec4 Sample(const ClipTrack& track, float time, bool stepped) {
  const auto& keys = track.keys;
  // The track must have at least one key; Apply skips empty tracks before calling.
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time < keys[i].time) {
      // Stepped tracks hold the earlier key until the next one is reached.
      if (stepped) return keys[i - 1].value;
      float span = keys[i].time - keys[i - 1].time;
      float t = span > 0 ? (time - keys[i - 1].time) / span : 1;
      // With keys of 10 at 1 s and 20 at 3 s, a time of 1.5 gives t = 0.25 and a value of 12.5.
      return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * t;
    }
  }
  return keys.back().value;
}

}  // namespace

std::span<const EnumName> EnumNames(ClipProperty) {
  static constexpr EnumName names[] = {{0, "Position"}, {1, "Scale"}, {2, "Rotation"},
                                       {3, "Alpha"},    {4, "Color"}, {5, "Active"}};
  return names;
}

void Clip::Fields(FieldVisitor& f) {
  f("clips", clips);
  f("playOnStart", playOnStart);
}

void Clip::Start() {
  if (!playOnStart.empty()) Play(playOnStart);
}

void Clip::SetTrigger(std::string_view trigger) {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].trigger == trigger) {
      // The clip is passed on by name and Play takes the first of that name, so names need to be
      // unique within the component.
      Play(clips[i].name);
      return;
    }
  }
  throw EngineError(fmt::format("{}: no clip starts on the trigger '{}'", object().Path(), trigger));
}

void Clip::Play(std::string_view name) {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) {
      playing = static_cast<int>(i);
      time = 0;
      // Written now, so the object does not show its old state until the next Step.
      Apply(clips[i], 0);
      return;
    }
  }
  throw EngineError(fmt::format("{}: no clip named '{}'", object().Path(), name));
}

void Clip::Step(float dt) {
  if (playing < 0) return;
  const ClipData& clip = clips[playing];
  time += dt;
  if (time < clip.length) {
    Apply(clip, time);
    return;
  }
  if (clip.loop && clip.length > 0) {
    // The overshoot carries into the next round: length 2 at time 2.3 continues from 0.3. A zero
    // length must not get here, as fmod by zero is NaN; such a clip ends like one that does not
    // loop.
    time = std::fmod(time, clip.length);
    Apply(clip, time);
    return;
  }
  Apply(clip, clip.length);
  // The name is copied and `playing` cleared before the event, so a handler can start another clip
  // without it being cancelled here, and the name stays valid if `clips` changes.
  std::string name = clip.name;
  playing = -1;
  finished.Raise(name);
}

void Clip::Apply(const ClipData& clip, float at) {
  for (const ClipTrack& track : clip.tracks) {
    if (track.keys.empty()) continue;
    Object& target = track.path.empty() ? object() : object().At(track.path);
    glm::vec4 v = Sample(track, at, track.property == ClipProperty::Active);
    Transform& t = target.transform();
    switch (track.property) {
      case ClipProperty::Position: t.SetLocalPosition(glm::vec3(v)); break;
      case ClipProperty::Scale: t.SetLocalScale(glm::vec3(v)); break;
      case ClipProperty::Rotation: t.SetLocalEulerAngles(glm::vec3(v)); break;
      case ClipProperty::Alpha:
        // A target without a Fadable is passed over silently, as is one without a Renderable for
        // colour.
        if (auto* fadable = target.Get<Fadable>()) fadable->SetAlpha(v.x);
        break;
      case ClipProperty::Color:
        if (auto* renderable = target.Get<Renderable>()) renderable->color = Color::FromVec4(v);
        break;
      // Active is stored as a number, and anything above 0.5 means shown.
      case ClipProperty::Active: target.SetActive(v.x > 0.5f); break;
    }
  }
}

AMBREL_COMPONENT(Clip);

}  // namespace ambrel
