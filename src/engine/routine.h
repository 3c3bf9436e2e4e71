// Routines: C++20 coroutines that run across frames. A routine is started on a component and belongs
// to it: it ends silently when that object is deactivated, destroyed or unloaded, also when the
// routine itself caused that. Starting one runs it at once up to its first wait.
//
//   Routine Intro::Play() {
//     co_await Seconds(kPause);
//     co_await Until([this] { return ready; });
//     co_await FadeIn();  // a child routine: resumes in the frame in which the child ends
//   }
//
// Take arguments by value and do not capture in a coroutine lambda: the frame outlives the call.
#pragma once

#include "engine/http.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ambrel {

class Component;
class Routines;
struct RoutineEntry;

// What a suspended routine waits for. The scheduler asks Ready once a frame, in the routines step.
struct RoutineWait {
  enum class Kind : uint8_t { None, Frame, Seconds, Until, Child, Signal };
  explicit RoutineWait(Kind kind = Kind::None) : kind(kind) {}
  Kind kind;
  uint64_t frame = 0;    // the frame in which the wait began
  double startTime = 0;  // scaled time at the end of that frame's tweens
  double seconds = 0;
  std::function<bool()> condition;  // Until and Signal
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineEntry* entry = nullptr;  // set when the scheduler takes the routine
    RoutineWait wait;
    std::exception_ptr error;
    bool waited = false;  // suspended at least once on a wait of its own
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaited by another routine: runs as its child, on the same component.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume();

 private:
  friend class Routines;
  friend struct RoutineEntry;
  explicit Routine(Handle h) : handle(h) {}
  static Routine None() { return Routine(Handle()); }
  Handle handle;
};

// Names a started routine, to stop it or to ask whether it still runs. Harmless once it has ended,
// and once the engine is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool Running() const;
  void Stop();

 private:
  friend class Routines;
  RoutineHandle(std::weak_ptr<Routines*> owner, uint64_t id) : owner(std::move(owner)), id(id) {}
  std::weak_ptr<Routines*> owner;
  uint64_t id = 0;
};

// Sets the wait of the routine being suspended, from the engine's current frame and time.
void BeginWait(Routine::Handle h, RoutineWait wait);

// The waits. Each is only awaitable inside a Routine, and resumes in a later frame at the earliest.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { BeginWait(h, RoutineWait(RoutineWait::Kind::Frame)); }
  void await_resume() const noexcept {}
};

// Scaled seconds, counted from the frame after the one in which the wait began, exactly as tweens
// count: a tween of t seconds is complete when a wait of t begun in the same frame ends.
struct Seconds {
  explicit Seconds(float seconds) : seconds(seconds) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    RoutineWait w(RoutineWait::Kind::Seconds);
    w.seconds = seconds;
    BeginWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// Resumes in the first later frame in which the condition holds; it is checked once a frame.
struct Until {
  explicit Until(std::function<bool()> condition) : condition(std::move(condition)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    RoutineWait w(RoutineWait::Kind::Until);
    w.condition = std::move(condition);
    BeginWait(h, std::move(w));
  }
  void await_resume() const noexcept {}
};

// Something that a later frame answers: a store purchase, a dialog's choice, a scene load, an HTTP
// call. Whoever makes it keeps a copy and calls Complete once; a routine awaiting a copy resumes in
// the routines step of the frame in which it was completed (at once when it already was). When every
// copy is gone before the answer, `onAbandon` runs, so that a call in flight can be cancelled.
template <class T>
class Request {
  struct State {
    std::optional<T> value;
    std::function<void()> onAbandon;
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      if (!value && onAbandon) onAbandon();
    }
  };

 public:
  Request() : state(std::make_shared<State>()) {}

  void Complete(T value) {
    if (state->value) return;
    state->value = std::move(value);
  }
  bool Done() const { return state->value.has_value(); }
  // The answer; only once Done.
  const T& Value() const { return *state->value; }
  void OnAbandon(std::function<void()> fn) { state->onAbandon = std::move(fn); }

  // For the side that answers without keeping the request alive.
  class Answer {
   public:
    void Complete(T value) const {
      if (auto s = weak.lock())
        if (!s->value) s->value = std::move(value);
    }

   private:
    friend class Request;
    explicit Answer(std::weak_ptr<typename Request::State> weak) : weak(std::move(weak)) {}
    std::weak_ptr<typename Request::State> weak;
  };
  Answer WeakAnswer() const { return Answer(state); }

  bool await_ready() const noexcept { return Done(); }
  void await_suspend(Routine::Handle h) const {
    RoutineWait w(RoutineWait::Kind::Signal);
    w.condition = [s = state] { return s->value.has_value(); };
    BeginWait(h, std::move(w));
  }
  T await_resume() const { return *state->value; }

 private:
  std::shared_ptr<State> state;
};

// Sends the request; the answer arrives in a later frame. Dropping every copy before it cancels the
// call.
Request<HttpResponse> Fetch(Http& http, HttpRequest request);

// The scheduler, owned by the engine.
class Routines {
 public:
  Routines();
  ~Routines();
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle Start(Component& owner, Routine routine);
  // The routines step: resumes every routine whose wait is over, in the order they were started.
  void Resume(uint64_t frame, double scaledTime);
  // Ends every routine of that component, at once or, for one that is running, at its next wait.
  void StopOwnedBy(const Component& owner);
  void StopAll();
  int Count() const;

 private:
  friend class RoutineHandle;
  friend class Routine;
  bool Running(uint64_t id) const;
  void Stop(uint64_t id);
  void RunInnermost(RoutineEntry& entry);
  void Finish(RoutineEntry& entry);
  void Sweep();

  std::vector<std::unique_ptr<RoutineEntry>> entries;
  std::shared_ptr<Routines*> self;
  uint64_t nextId = 1;
  int depth = 0;  // > 0 while a routine runs: ended entries are swept afterwards
};

}  // namespace ambrel
