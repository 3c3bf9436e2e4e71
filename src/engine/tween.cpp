/*
 * Animates object properties over scaled time from a pool of reusable slots. A starting call takes
 * a slot through Begin, records the start and end values and returns a handle made of slot index
 * and generation; the handle's methods look the slot up through Live, so a stale handle does
 * nothing. Once a frame Update walks the live slots in starting order, and Step turns time into
 * progress, eases it and writes the property. Ending goes through Free, which makes handles stale
 * at once, while the slot itself is reused only after Update's compaction. Callbacks may start or
 * kill tweens in the middle of a walk, and the pool's containers and the order of these steps are
 * built around that.
 */
#include "engine/tween.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace ambrel {

// Eases

namespace {

constexpr float kPi = glm::pi<float>();
constexpr float kBack = 1.70158f;

// Four parabolas, each meeting the next at height 1. This depends on n being d squared: at t = 1/d
// the first gives n / d² = 1, and the second, half a 1/d from its centre, gives 0.25 + 0.75 = 1.
// Changing n or d alone opens gaps between the arcs.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The "in" curve of each family; out and in-out follow from it.
float In(Ease family, float t) {
  switch (family) {
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::InQuad: return t * t;
    case Ease::InCubic: return t * t * t;
    case Ease::InQuart: return t * t * t * t;
    case Ease::InQuint: return t * t * t * t * t;
    // The power alone gives 2^-10 at t = 0, not 0, hence the separate case.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::InCirc: return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
    // Dips below 0 before it rises: at t = 0.5 it is 0.3377 - 0.4254, about -0.088. Callers of
    // Evaluate therefore can't assume a result within [0, 1].
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::InElastic:
      return t <= 0 || t >= 1 ? t : -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    default: return t;
  }
}

struct EaseEntry {
  Ease ease;
  std::string_view name;
};

constexpr EaseEntry kEases[] = {
    {Ease::Linear, "Linear"},           {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},           {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},     {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},       {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},         {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},   {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},       {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

// Built at compile time into static storage, so the span that EnumNames returns stays valid. Each
// entry carries its own enum value, so the order of the table has no effect on lookups by value.
constexpr auto kEaseNames = [] {
  std::array<EnumName, std::size(kEases)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = {static_cast<int>(kEases[i].ease), kEases[i].name};
  return names;
}();

}  // namespace

// The argument's value is unused; its type picks the overload.
std::span<const EnumName> EnumNames(Ease) { return kEaseNames; }

float Evaluate(Ease ease, float t) {
  // The ends return before any curve is computed, so 0 and 1 come out exact, and progress outside
  // the range is clamped.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (ease == Ease::Linear) return t;
  // Each family is In, Out, InOut in that order after Linear.
  int index = static_cast<int>(ease) - 1;
  // Integer division finds the family's In member and the remainder its variant. OutQuad is 5, so
  // index is 4, the family is 1 + 4 / 3 * 3 = 4 (InQuad) and 4 % 3 = 1 picks the Out case.
  // Reordering the enum, or adding a family without all three members, breaks this.
  auto family = static_cast<Ease>(1 + index / 3 * 3);
  switch (index % 3) {
    case 0: return In(family, t);
    // Out is In turned half round: OutQuad at 0.25 is 1 - 0.75² = 0.4375. InOut squeezes In into
    // the first half and its turned copy into the second: InOutQuad at 0.75 is 1 - 0.5² / 2 =
    // 0.875.
    case 1: return 1 - In(family, 1 - t);
    default: return t < 0.5f ? In(family, 2 * t) / 2 : 1 - In(family, 2 - 2 * t) / 2;
  }
}

// The pool

namespace {

// What a slot animates. Read, Step and Write switch on it, so a new kind needs a look at all
// three; the default cases there accept an unlisted kind silently.
enum Kind : uint8_t {
  kMove,
  kMoveLocal,
  kScale,
  kRotate,
  kTurnBy,
  kAlpha,
  kValue,
  kCall,
  kPunchPosition,
  kPunchScale,
  kPunchRotation,
  kPath,
  kBezier
};

constexpr int kSamplesPerSegment = 16;

// Runs from p1 at t = 0 to p2 at t = 1. p0 and p3 shape only the tangents: the one at p1 is (p2 -
// p0) / 2.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Swings about 0 and settles on it: the punch's offset at progress t.
float PunchOffset(float t, int vibrato, float elasticity) {
  if (t <= 0 || t >= 1) return 0;
  // vibrato counts half waves, forward and back ones together. With vibrato 10 and elasticity 0.5,
  // t = 0.05 is a forward peak of 1 * 0.95 = 0.95, and t = 0.15 a back one of -1 * 0.5 * 0.85 =
  // -0.425.
  float wave = std::sin(t * static_cast<float>(std::max(vibrato, 1)) * kPi);
  if (wave < 0) wave *= elasticity;
  return wave * (1 - t);
}

}  // namespace

// The whole state of one tween, whatever its kind; fields a kind has no use for keep their
// defaults. The slot is reused, so a handle must match both index and generation.
struct Tweens::Slot {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool active = false;
  // False while a delay still has to pass before the start value is read.
  bool begun = false;
  uint8_t kind = kMove;
  int8_t axis = -1;  // -1: every coordinate
  Object* object = nullptr;
  // Kept beside the pointer so that Free can correct the per-object count after the object is
  // gone.
  int64_t objectId = 0;
  // Must be checked for expiry before object or fade is followed; Update and Kill do so ahead of
  // Step.
  std::weak_ptr<void> token;  // the object's, or the faded component's
  Fadable* fade = nullptr;
  // The frame it was started in; Update leaves it alone until a later one.
  uint64_t frame = 0;
  double startTime = 0;
  float delay = 0;
  float duration = 0;
  // Plays in all; negative means endless.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  ambrel::Ease ease = ambrel::Ease::OutQuad;
  int dims = 1;  // of a value tween
  glm::vec4 from{0};
  // The end value, but an offset from start for a turn-by or a punch.
  glm::vec4 to{0};
  glm::vec4 start{0};  // what the property held when the tween began
  int vibrato = 10;
  float elasticity = 1;
  std::vector<glm::vec3> points;  // path points, or the Bézier's controls and end
  std::vector<float> lengths;     // path: length run at each sample
  bool orient = false;            // path: turned to the direction of travel
  std::function<void(glm::vec4)> set;
  std::function<void()> call;
  std::function<void()> complete;
};

struct Tweens::Pool {
  std::deque<Slot> slots;  // a deque, so that a slot stays put while callbacks start more tweens
  // Slots ready for Begin. An ended slot still listed in order must not be in here.
  std::vector<uint32_t> free;
  std::vector<uint32_t> order;                 // live slots in the order they were started
  std::unordered_map<int64_t, int> perObject;  // live tweens by object id, for the frequent "in a tween?"
  int live = 0;
};

Tweens::Tweens() : pool(std::make_unique<Pool>()) {
  for (int i = 0; i < kRoom; ++i) {
    pool->slots.emplace_back().index = static_cast<uint32_t>(i);
  }
  pool->free.reserve(std::size_t{kRoom} * 2);
  // Pushed in reverse because Begin pops from the back: slot 0 is handed out first.
  for (int i = kRoom - 1; i >= 0; --i) pool->free.push_back(static_cast<uint32_t>(i));
  pool->order.reserve(kRoom);
}

// Defined here, where Pool is a complete type, as the unique_ptr needs to delete it. Tweens still
// live are dropped without their completions.
Tweens::~Tweens() = default;

Tweens::Slot* Tweens::Live(const Tween& t) const {
  if (t.tweens != this || t.slot >= pool->slots.size()) return nullptr;
  Slot& s = pool->slots[t.slot];
  // The generation moves on both when a tween ends and when its slot is taken again. A first tween
  // runs as 1, its end makes it 2 and the next tween in that slot runs as 3, so old handles never
  // match.
  return s.active && s.generation == t.generation ? &s : nullptr;
}

Tween Tweens::HandleOf(const Slot& slot) { return Tween(this, slot.index, slot.generation); }

// Takes a slot and fills in what every kind shares; the caller adds the values. Callers check
// their arguments before this call, since a throw afterwards would leave a half-filled tween live.
Tweens::Slot& Tweens::Begin(Object& object, uint8_t kind, float seconds) {
  if (pool->free.empty()) {
    auto index = static_cast<uint32_t>(pool->slots.size());
    pool->slots.emplace_back().index = index;
    pool->free.push_back(index);
  }
  uint32_t index = pool->free.back();
  pool->free.pop_back();
  Slot& s = pool->slots[index];
  // Saved across the reset below, which would otherwise put the generation back to 0 and let old
  // handles match again.
  uint32_t generation = s.generation + 1;
  s = Slot();
  s.index = index;
  s.generation = generation;
  s.active = true;
  // The starting methods read the start value themselves at once; Delay clears this flag to have
  // it read again later.
  s.begun = true;
  s.kind = kind;
  s.object = &object;
  s.objectId = object.Id();
  s.token = object.Token();
  ++pool->perObject[s.objectId];
  Engine& engine = Engine::Current();
  s.frame = engine.FrameCount();
  s.startTime = engine.Time();
  s.duration = std::max(seconds, 0.0f);
  pool->order.push_back(index);
  ++pool->live;
  return s;
}

namespace {

glm::vec3 Xyz(const glm::vec4& v) { return glm::vec3(v); }

}  // namespace

// Reads what the property holds now; a tween's start is read when its delay is over.
static glm::vec4 Read(const Object& o, uint8_t kind, const Fadable* fade) {
  // Must return the same space that Step writes for the kind: world position for moves, paths and
  // Béziers, local values for the rest. Value and call tweens hold no property and get 0.
  const Transform& t = o.transform();
  switch (kind) {
    case kMove:
    case kPath:
    case kBezier: return glm::vec4(t.WorldPosition(), 0);
    case kMoveLocal:
    case kPunchPosition: return glm::vec4(t.LocalPosition(), 0);
    case kScale:
    case kPunchScale: return glm::vec4(t.LocalScale(), 0);
    case kRotate:
    case kTurnBy:
    case kPunchRotation: return glm::vec4(t.LocalEulerAngles(), 0);
    case kAlpha: return glm::vec4(fade ? fade->GetAlpha() : 0);
    default: return glm::vec4(0);
  }
}

namespace {

// A point of one segment of the curve. A repeated point makes a segment of no length, which stays on
// the point instead of looping round its neighbours' tangents: a doubled end is only an end control.
glm::vec3 SegmentPoint(const std::vector<glm::vec3>& points, std::size_t i, float t) {
  if (points[i] == points[i + 1]) return points[i];
  // At either end of the list the missing neighbour is replaced by the end point itself.
  const glm::vec3& p0 = points[i == 0 ? 0 : i - 1];
  const glm::vec3& p3 = points[std::min(i + 2, points.size() - 1)];
  return CatmullRom(p0, points[i], points[i + 1], p3, t);
}

// Tabulates the distance run along the curve, 16 samples to a segment after the leading 0, so that
// OnPath can turn distance back into a curve parameter. Five points make 4 segments and 65
// entries. Needs at least one point, and must be run again when a point changes.
void BuildPath(std::vector<glm::vec3>& points, std::vector<float>& lengths) {
  lengths.clear();
  float run = 0;
  lengths.push_back(0);
  glm::vec3 last = points[0];
  std::size_t segments = points.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      glm::vec3 p = SegmentPoint(points, i, static_cast<float>(k) / kSamplesPerSegment);
      run += glm::length(p - last);
      last = p;
      lengths.push_back(run);
    }
  }
}

glm::vec3 OnPath(const std::vector<glm::vec3>& points, const std::vector<float>& lengths, float progress) {
  float total = lengths.back();
  // Progress outside 0 to 1 is held at the ends, so an ease that overshoots, such as OutBack, does
  // not carry an object past the end of its path.
  if (total <= 0 || progress <= 0) return points.front();
  if (progress >= 1) return points.back();
  float want = progress * total;
  // Finds the first sample at or beyond the wanted distance, then interpolates from the one before
  // it. Halfway between samples 20 and 21, u is 20.5 / 16 = 1.28125: segment 1 at t = 0.28125.
  // Equal steps of progress thus cover nearly equal distances, however unevenly the points lie.
  auto it = std::lower_bound(lengths.begin(), lengths.end(), want);
  auto sample = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - lengths.begin(), 1));
  float before = lengths[sample - 1];
  float span = lengths[sample] - before;
  float within = span > 0 ? (want - before) / span : 0;
  float u = (static_cast<float>(sample - 1) + within) / kSamplesPerSegment;
  // At the very last sample u can equal the number of segments; the cap keeps it in the last one,
  // with t = 1.
  auto segment = std::min(static_cast<std::size_t>(u), points.size() - 2);
  float t = u - static_cast<float>(segment);
  return SegmentPoint(points, segment, t);
}

// Turns about the view axis to the direction of a step; a step too short to have one keeps the turn.
void Orient(Transform& tr, const glm::vec3& from, const glm::vec3& to) {
  constexpr float kShortest = 1e-6f;
  glm::vec2 d(to.x - from.x, to.y - from.y);
  if (glm::dot(d, d) < kShortest * kShortest) return;
  glm::vec3 angles = tr.LocalEulerAngles();
  // A step to the right gives 0 degrees and one straight up 90. The x and y angles are kept.
  angles.z = glm::degrees(std::atan2(d.y, d.x));
  tr.SetLocalEulerAngles(angles);
}

}  // namespace

glm::vec3 Tweens::PathPoint(std::span<const glm::vec3> points, float fraction) {
  if (points.empty()) throw EngineError("a path needs a point");
  std::vector<glm::vec3> all(points.begin(), points.end());
  // A single point has no segment to measure and is its own answer at any fraction.
  if (all.size() == 1) return all.front();
  std::vector<float> lengths;
  BuildPath(all, lengths);
  return OnPath(all, lengths, fraction);
}

// Brings one tween to the given time: waits out the delay, finds the play and the progress within
// it, writes the value and, after the last play, finishes. The slot may no longer be active on
// return.
void Tweens::Step(Slot& s, double scaledTime) {
  double elapsed = scaledTime - s.startTime;
  if (elapsed < s.delay) return;
  Object& o = *s.object;
  Transform& tr = o.transform();
  if (!s.begun) {
    s.begun = true;
    s.start = Read(o, s.kind, s.fade);
    // The object may have moved during the delay, so the path's first point is replaced and its
    // lengths measured again.
    if (s.kind == kPath) s.points.front() = Xyz(s.start);
    if (s.kind == kPath) BuildPath(s.points, s.lengths);
  }
  double played = elapsed - s.delay;
  double total = static_cast<double>(s.duration) * s.loops;
  // An endless tween has a negative total, so the sign of loops is tested first.
  bool done = s.loops >= 0 && played >= total;
  float local = 1;
  int play = 0;
  if (s.duration > 0) {
    double plays = played / s.duration;
    // With a duration of 0.5 and 3 loops, 1.2 seconds played is 2.4 plays: play 2, local 0.4. When
    // done, the last play is pinned at its end, where the division would already point to the next
    // one.
    play = done ? s.loops - 1 : static_cast<int>(plays);
    local = done ? 1 : static_cast<float>(plays - play);
  }
  // Odd plays run backwards, so local 0.4 becomes 0.6. This also holds at the end: a two-play Yoyo
  // finishes with local 0, exactly on its start value.
  if (s.loopType == LoopType::Yoyo && play % 2 == 1) local = 1 - local;
  float e = Evaluate(s.ease, local);
  // The end of a play is written exactly, not through the curve.
  auto mix = [&](const glm::vec4& a, const glm::vec4& b) { return local >= 1 ? b : local <= 0 ? a : a + (b - a) * e; };
  // With an axis set, the other coordinates are taken from the property as it is now, not from the
  // start, so that changes made to them meanwhile survive.
  auto write = [&](glm::vec3 now, const glm::vec3& value) {
    if (s.axis >= 0) {
      now[s.axis] = value[s.axis];
      return now;
    }
    return value;
  };
  switch (s.kind) {
    case kMove: tr.SetWorldPosition(write(tr.WorldPosition(), Xyz(mix(s.start, s.to)))); break;
    case kMoveLocal: tr.SetLocalPosition(write(tr.LocalPosition(), Xyz(mix(s.start, s.to)))); break;
    case kScale: tr.SetLocalScale(write(tr.LocalScale(), Xyz(mix(s.start, s.to)))); break;
    case kRotate: tr.SetLocalEulerAngles(Xyz(mix(s.start, s.to))); break;
    // The offset is added to the start of the tween on every play, so looping repeats the same
    // turn and does not add up.
    case kTurnBy: tr.SetLocalEulerAngles(Xyz(mix(s.start, s.start + s.to))); break;
    case kAlpha: s.fade->SetAlpha(mix(s.start, s.to).x); break;
    case kValue: s.set(mix(s.from, s.to)); break;
    case kPunchPosition:
    case kPunchScale:
    case kPunchRotation: {
      // Uses the raw progress, not the eased one, so an ease set on the handle has no effect. At
      // the end the offset is 0 and the property is back on its start value.
      glm::vec3 value = Xyz(s.start) + Xyz(s.to) * PunchOffset(done ? 1 : local, s.vibrato, s.elasticity);
      if (s.kind == kPunchPosition) tr.SetLocalPosition(value);
      if (s.kind == kPunchScale) tr.SetLocalScale(value);
      if (s.kind == kPunchRotation) tr.SetLocalEulerAngles(value);
      break;
    }
    case kPath: {
      // Read before the write below, as the direction of travel is the difference between the two.
      glm::vec3 was = tr.WorldPosition();
      glm::vec3 now = local >= 1 ? s.points.back() : OnPath(s.points, s.lengths, e);
      tr.SetWorldPosition(now);
      if (s.orient) Orient(tr, was, now);
      break;
    }
    case kBezier: {
      glm::vec3 p0 = Xyz(s.start);
      float t = local >= 1 ? 1 : e;
      float u = 1 - t;
      // Cubic Bernstein weights; halfway they are 1/8, 3/8, 3/8 and 1/8. An overshooting ease
      // takes t past 1 and runs on beyond the end point until the play is over.
      glm::vec3 p =
          u * u * u * p0 + 3 * u * u * t * s.points[0] + 3 * u * t * t * s.points[1] + t * t * t * s.points[2];
      tr.SetWorldPosition(local >= 1 ? s.points[2] : p);
      break;
    }
    default: break;
  }
  if (done) Finish(s, true);
}

void Tweens::Finish(Slot& s, bool complete) {
  // Kill calls this after a Step that may already have finished the tween; the second call must do
  // nothing.
  if (!s.active) return;
  // Both callbacks are moved out and the tween freed before either runs. A callback then finds the
  // tween ended, and can start another on the same object without this one being counted.
  auto call = std::move(s.call);
  auto completion = std::move(s.complete);
  Free(s);
  if (!complete) return;
  // An exception is reported here, so one failing callback does not stop the remaining tweens. If
  // call throws, the completion is skipped.
  try {
    if (call) call();
    if (completion) completion();
  } catch (const std::exception& e) {
    ReportEngineError(e, "tween completion on " + (s.object ? s.object->Name() : std::string("an object")));
  }
}

void Tweens::Free(Slot& s) {
  s.active = false;
  // Makes every handle to the tween stale from here on.
  ++s.generation;
  // Releases whatever the setter captured now, not when the slot is next reused.
  s.set = nullptr;
  --pool->live;
  // An entry is erased when its count reaches 0, because IsTweening tests only for its presence.
  if (auto it = pool->perObject.find(s.objectId); it != pool->perObject.end() && --it->second <= 0)
    pool->perObject.erase(it);
  // Its place in the order goes at the next compaction; reusing it before would update it twice.
}

void Tweens::Update(double scaledTime, uint64_t frame) {
  // Fixed before the loop: tweens started by callbacks are appended behind it and wait for a later
  // update. The list may reallocate meanwhile, so it is read by index.
  std::size_t count = pool->order.size();
  for (std::size_t i = 0; i < count; ++i) {
    Slot& s = pool->slots[pool->order[i]];
    // Skipping tweens of the current frame keeps a completion from running in the frame of its
    // start, even with zero duration.
    if (!s.active || s.frame >= frame) continue;
    if (s.token.expired()) {
      Free(s);  // its object is gone: no completion
      continue;
    }
    try {
      Step(s, scaledTime);
    } catch (const std::exception& e) {
      ReportEngineError(e, "tween on " + s.object->Name());
      // A tween whose step threw ends without completion, so it does not fail again every frame.
      if (s.active) Free(s);
    }
  }
  // Compaction: drop ended tweens from the order, and only now let their slots be reused.
  std::erase_if(pool->order, [this](uint32_t index) {
    Slot& s = pool->slots[index];
    // Survivors keep their order, which is what lets the later of two tweens on one property write
    // last.
    if (s.active) return false;
    pool->free.push_back(index);
    return true;
  });
}

void Tweens::Kill(Tween tween, bool complete) {
  Slot* s = Live(tween);
  if (!s) return;
  if (s->token.expired()) {
    Free(*s);  // its object is gone: no completion
    return;
  }
  if (complete) {
    // Jump to the end: the last play's end value (the first play's, for an endless one), then the
    // completion.
    if (s->loops < 0) s->loops = 1;
    // A tween still in its delay is begun by this step, which reads the start first.
    Step(*s, s->startTime + s->delay + static_cast<double>(s->duration) * s->loops);
  }
  // Ends the tween when it is killed without completion, or when rounding left the step just short
  // of done.
  Finish(*s, complete);
}

int Tweens::KillAll(const Object& object, bool complete) {
  if (!IsTweening(object)) return 0;
  // Handles are gathered first because completions can add to the order during the loop. If one
  // completion ends another tween in the list, its handle is stale and Kill passes over it.
  std::vector<Tween> found;
  for (uint32_t index : pool->order) {
    Slot& s = pool->slots[index];
    if (s.active && s.object == &object && !s.token.expired()) found.push_back(HandleOf(s));
  }
  for (auto& t : found) Kill(t, complete);
  return static_cast<int>(found.size());
}

bool Tweens::IsTweening(const Object& object) const { return pool->perObject.count(object.Id()) > 0; }

int Tweens::Count() const { return pool->live; }

void Tweens::Clear() {
  for (uint32_t index : pool->order) {
    Slot& s = pool->slots[index];
    if (s.active) Free(s);
  }
  // Every tween is inactive by now, so this runs just the compaction that gives the slots back. No
  // completion is called.
  Update(0, 0);
}

// Starting

namespace {

// Relies on X, Y and Z being 0, 1 and 2, the component indices of a glm vector.
int AxisIndex(Axis axis) { return static_cast<int>(axis); }

}  // namespace

// Puts a position, scale or turn at once.
static void Write(Object& o, uint8_t kind, const glm::vec3& value) {
  Transform& t = o.transform();
  switch (kind) {
    case kMove: t.SetWorldPosition(value); break;
    case kMoveLocal: t.SetLocalPosition(value); break;
    case kScale: t.SetLocalScale(value); break;
    default: t.SetLocalEulerAngles(value); break;
  }
}

Tween Tweens::Transformation(Object& object, uint8_t kind, const glm::vec3& to, float seconds, int axis) {
  Slot& s = Begin(object, kind, seconds);
  s.start = Read(object, s.kind, nullptr);
  s.to = glm::vec4(to, 0);
  s.axis = static_cast<int8_t>(axis);
  // With no duration the value is in place when the call returns, but the tween stays live until a
  // later update so that its completion can run. Writing all three coordinates also suits an axis
  // tween, whose others were just read from the object.
  if (s.duration <= 0) Write(object, kind, to);
  return HandleOf(s);
}

Tween Tweens::TransformationAxis(Object& object, uint8_t kind, Axis axis, float to, float seconds) {
  glm::vec3 end = Xyz(Read(object, kind, nullptr));
  end[AxisIndex(axis)] = to;
  return Transformation(object, kind, end, seconds, AxisIndex(axis));
}

Tween Tweens::Move(Object& object, const glm::vec3& worldTo, float seconds) {
  return Transformation(object, kMove, worldTo, seconds);
}
Tween Tweens::MoveLocal(Object& object, const glm::vec3& localTo, float seconds) {
  return Transformation(object, kMoveLocal, localTo, seconds);
}
Tween Tweens::Scale(Object& object, const glm::vec3& localTo, float seconds) {
  return Transformation(object, kScale, localTo, seconds);
}
Tween Tweens::Rotate(Object& object, const glm::vec3& eulerTo, float seconds) {
  return Transformation(object, kRotate, eulerTo, seconds);
}
Tween Tweens::MoveAxis(Object& object, Axis axis, float worldTo, float seconds) {
  return TransformationAxis(object, kMove, axis, worldTo, seconds);
}
Tween Tweens::MoveLocalAxis(Object& object, Axis axis, float localTo, float seconds) {
  return TransformationAxis(object, kMoveLocal, axis, localTo, seconds);
}
Tween Tweens::ScaleAxis(Object& object, Axis axis, float localTo, float seconds) {
  return TransformationAxis(object, kScale, axis, localTo, seconds);
}

Tween Tweens::TurnBy(Object& object, const glm::vec3& degrees, float seconds) {
  Slot& s = Begin(object, kTurnBy, seconds);
  s.start = Read(object, s.kind, nullptr);
  // Holds the amount to turn, not the final angles, so a delayed tween turns on from wherever the
  // object stands when the delay ends.
  s.to = glm::vec4(degrees, 0);
  if (s.duration <= 0) object.transform().SetLocalEulerAngles(Xyz(s.start) + degrees);
  return HandleOf(s);
}

Tween Tweens::Alpha(Object& object, float to, float seconds) {
  for (int i = 0; i < object.ComponentCount(); ++i)
    if (dynamic_cast<Fadable*>(&object.ComponentAt(i))) return Alpha(object.ComponentAt(i), to, seconds);
  throw EngineError("nothing to fade on " + DescribeTarget(object));
}

Tween Tweens::Alpha(Component& target, float to, float seconds) {
  auto* fade = dynamic_cast<Fadable*>(&target);
  // Checked before Begin, so a failure takes no slot.
  if (!fade) throw EngineError("cannot fade " + DescribeTarget(target));
  Slot& s = Begin(target.object(), kAlpha, seconds);
  s.fade = fade;
  // Replaces the object's token: the tween must die with the component it writes to, even if the
  // object lives on.
  s.token = target.Token();
  s.start = glm::vec4(fade->GetAlpha());
  s.to = glm::vec4(to);
  if (s.duration <= 0) fade->SetAlpha(to);
  return HandleOf(s);
}

namespace {

template <class V>
glm::vec4 Widen(const V& v) {
  if constexpr (std::is_same_v<V, float>) {
    return glm::vec4(v, 0, 0, 0);
  } else if constexpr (std::is_same_v<V, glm::vec4>) {
    return v;
  } else {
    glm::vec4 w(0);
    for (int i = 0; i < V::length(); ++i) w[i] = v[i];
    return w;
  }
}

template <class V>
V Narrow(const glm::vec4& w) {
  if constexpr (std::is_same_v<V, float>) {
    return w.x;
  } else {
    V v;
    for (int i = 0; i < V::length(); ++i) v[i] = w[i];
    return v;
  }
}

}  // namespace

// Defines one overload for each value type. The typed setter is wrapped in one taking a vec4,
// which is what Step calls. With no duration the setter runs inside the starting call, and again
// with the same end value when an update finishes the tween.
#define AMBREL_VALUE_TWEEN(V)                                                                    \
  Tween Tweens::Value(Object& object, V from, V to, float seconds, std::function<void(V)> set) { \
    Slot& s = Begin(object, kValue, seconds);                                                    \
    s.from = Widen(from);                                                                        \
    s.to = Widen(to);                                                                            \
    s.set = [set = std::move(set)](glm::vec4 w) { set(Narrow<V>(w)); };                          \
    if (s.duration <= 0) s.set(s.to);                                                            \
    return HandleOf(s);                                                                          \
  }
AMBREL_VALUE_TWEEN(float)
AMBREL_VALUE_TWEEN(glm::vec2)
AMBREL_VALUE_TWEEN(glm::vec3)
AMBREL_VALUE_TWEEN(glm::vec4)
#undef AMBREL_VALUE_TWEEN

Tween Tweens::Call(Object& object, float seconds, std::function<void()> fn) {
  // Step has nothing to write for this kind; the function runs from Finish. Loops therefore
  // lengthens the wait and does not repeat the call: 1 second with 3 loops runs it once, after 3
  // seconds.
  Slot& s = Begin(object, kCall, seconds);
  s.call = std::move(fn);
  return HandleOf(s);
}

Tween Tweens::Punch(Object& object, uint8_t kind, const glm::vec3& punch, float seconds, int vibrato,
                    float elasticity) {
  // A zero duration needs no write here, since a punch ends where it started.
  Slot& s = Begin(object, kind, seconds);
  s.start = Read(object, s.kind, nullptr);
  s.to = glm::vec4(punch, 0);
  s.vibrato = vibrato;
  s.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  s.ease = ambrel::Ease::Linear;
  return HandleOf(s);
}

Tween Tweens::PunchPosition(Object& object, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
  return Punch(object, kPunchPosition, punch, seconds, vibrato, elasticity);
}

Tween Tweens::PunchScale(Object& object, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
  return Punch(object, kPunchScale, punch, seconds, vibrato, elasticity);
}

Tween Tweens::PunchRotation(Object& object, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
  return Punch(object, kPunchRotation, punch, seconds, vibrato, elasticity);
}

Tween Tweens::Path(Object& object, std::span<const glm::vec3> worldPoints, float seconds) {
  if (worldPoints.empty()) throw EngineError("a path needs a point: " + DescribeTarget(object));
  Slot& s = Begin(object, kPath, seconds);
  s.start = Read(object, s.kind, nullptr);
  // The current position goes in front, so the path has at least two points, as OnPath requires.
  // Step overwrites this entry after a delay.
  s.points.push_back(Xyz(s.start));
  s.points.insert(s.points.end(), worldPoints.begin(), worldPoints.end());
  BuildPath(s.points, s.lengths);
  if (s.duration <= 0) object.transform().SetWorldPosition(s.points.back());
  return HandleOf(s);
}

Tween Tweens::Bezier(Object& object, const glm::vec3& control1, const glm::vec3& control2, const glm::vec3& end,
                     float seconds) {
  Slot& s = Begin(object, kBezier, seconds);
  s.start = Read(object, s.kind, nullptr);
  // The start is not in this list: Step takes it from the slot, where a delayed tween stores its
  // fresh reading.
  s.points = {control1, control2, end};
  if (s.duration <= 0) object.transform().SetWorldPosition(end);
  return HandleOf(s);
}

// The bend lies a share of the room to the side edges to the left of the start (to the right when that
// room is small), and a share of the room to the top or bottom edge above it (a little below when small).
Tween Tweens::Curve(Object& object, const glm::vec3& worldTo, float seconds, glm::vec2 viewHalfSize) {
  constexpr float kNearSide = 2.0f, kNearTop = 3.5f, kShare = 0.3f, kDrop = 0.3f;
  glm::vec3 start = object.transform().WorldPosition();
  // With a half size of (5, 9) and a start at (1, 2), dx is 4 and dy is 7, so the bend lies at (1
  // - 1.2, 2 + 2.1) = (-0.2, 4.1).
  float dx = viewHalfSize.x - std::abs(start.x);
  float dy = viewHalfSize.y - std::abs(start.y);
  glm::vec3 bend{dx < kNearSide ? start.x + kShare * dx : start.x - kShare * dx,
                 dy < kNearTop ? start.y - kDrop : start.y + kShare * dy, 0};
  // The doubled target adds an end control but no length. Path puts the current position in front,
  // which doubles the start in the same way.
  const glm::vec3 points[] = {start, bend, worldTo, worldTo};
  return Path(object, points, seconds);
}

// The handle

Tween& Tween::Ease(ambrel::Ease ease) {
  if (auto* s = tweens ? tweens->Live(*this) : nullptr) s->ease = ease;
  return *this;
}

Tween& Tween::OrientToPath() {
  if (auto* s = tweens ? tweens->Live(*this) : nullptr) s->orient = true;
  return *this;
}

Tween& Tween::Delay(float seconds) {
  if (auto* s = tweens ? tweens->Live(*this) : nullptr) {
    // Counted from the start of the tween, not from this call; a second call replaces the first
    // delay.
    s->delay = std::max(seconds, 0.0f);
    if (s->delay > 0) s->begun = false;  // the start is read when the delay ends
  }
  return *this;
}

Tween& Tween::Loops(int count, LoopType type) {
  if (auto* s = tweens ? tweens->Live(*this) : nullptr) {
    // Any negative count becomes -1, and 0 is raised to 1, so at least one play takes place.
    s->loops = count < 0 ? -1 : std::max(count, 1);
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  // Replaces an earlier completion. An endless tween reaches it only by being killed with complete
  // set.
  if (auto* s = tweens ? tweens->Live(*this) : nullptr) s->complete = std::move(fn);
  return *this;
}

// True during a delay as well, since the slot is active from the start.
bool Tween::Running() const { return tweens && tweens->Live(*this) != nullptr; }

void Tween::Kill(bool complete) {
  if (tweens) tweens->Kill(*this, complete);
}

}  // namespace ambrel
