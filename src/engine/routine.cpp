/*
 * Runs coroutines across frames as a list of entries, each holding one started routine and the
 * stack of child routines it awaits. Start and Resume both go through RunInnermost, which resumes
 * the top of the stack until it suspends or the stack is empty. Ending has two stages: Finish
 * marks the entry and destroys its coroutine frames, and Sweep erases it once depth is back at 0,
 * so indexes into the list hold while routines run.
 */
#include "engine/routine.h"

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"

#include <algorithm>

namespace ambrel {

// Only root owns a coroutine frame here. The handles in stack are borrowed: a child's frame
// belongs to the Routine object that its parent awaits.
struct RoutineEntry {
  uint64_t id = 0;
  Component* owner = nullptr;
  std::weak_ptr<void> ownerToken;
  Routine root = Routine::None();
  std::vector<Routine::Handle> stack;  // the root first, the routine that runs or waits last
  bool running = false;
  bool ended = false;
};

namespace {

void Report(std::exception_ptr error, const RoutineEntry& entry) {
  // With an expired token, owner may dangle and must not be read.
  std::string where =
      entry.ownerToken.expired() ? std::string("routine") : "routine of " + DescribeTarget(*entry.owner);
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    ReportEngineError(e, where);
  } catch (...) {
    ReportEngineError(EngineError("unknown failure"), where);
  }
}

}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = std::exchange(other.handle, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

// The child runs inside its parent's suspension and is pushed first, so that Resume tests the
// child's wait and not the parent's. A child that ends without waiting is popped here; one that
// waits stays on top until RunInnermost pops it.
bool Routine::await_suspend(Handle parent) {
  RoutineEntry* entry = parent.promise().entry;
  handle.promise().entry = entry;
  parent.promise().wait = RoutineWait(RoutineWait::Kind::Child);
  entry->stack.push_back(handle);
  handle.resume();
  if (handle.done()) {
    // It never waited: the parent goes on in the next frame.
    if (!entry->stack.empty() && entry->stack.back() == handle) entry->stack.pop_back();
    BeginWait(parent, RoutineWait(RoutineWait::Kind::Frame));
  }
  return true;
}

void Routine::await_resume() {
  // A child's exception goes on in the parent, which may catch it; RunInnermost reports only what
  // leaves the root.
  if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

void BeginWait(Routine::Handle h, RoutineWait wait) {
  Engine& engine = Engine::Current();
  wait.frame = engine.FrameCount();
  wait.startTime = engine.Time();
  h.promise().wait = std::move(wait);
  h.promise().waited = true;
}

bool RoutineHandle::Running() const {
  auto o = owner.lock();
  return o && (*o)->Running(id);
}

void RoutineHandle::Stop() {
  if (auto o = owner.lock()) (*o)->Stop(id);
}

Request<HttpResponse> Fetch(Http& http, HttpRequest request) {
  Request<HttpResponse> result;
  // The callback holds a weak answer because a strong copy would keep the state alive during the
  // call, and dropping the request would not cancel it. http is captured by reference, so it must
  // outlive an unanswered request.
  auto answer = result.WeakAnswer();
  HttpCallId id =
      http.Send(std::move(request), [answer](HttpResponse response) { answer.Complete(std::move(response)); });
  result.OnAbandon([&http, id] { http.Cancel(id); });
  return result;
}

Routines::Routines() : self(std::make_shared<Routines*>(this)) {}

Routines::~Routines() {
  StopAll();
  entries.clear();
  // Handles keep weak pointers to self: from here on Running gives false and Stop does nothing.
  self.reset();
}

RoutineHandle Routines::Start(Component& owner, Routine routine) {
  auto made = std::make_unique<RoutineEntry>();
  RoutineEntry& entry = *made;
  uint64_t id = entry.id = nextId++;
  entry.owner = &owner;
  entry.ownerToken = owner.Token();
  entry.root = std::move(routine);
  entry.root.handle.promise().entry = &entry;
  entry.stack.push_back(entry.root.handle);
  ++owner.routineCount;
  entries.push_back(std::move(made));
  ++depth;
  RunInnermost(entry);
  --depth;
  if (depth == 0) Sweep();  // may free the entry: it ended before its first wait
  return RoutineHandle(self, id);
}

void Routines::RunInnermost(RoutineEntry& entry) {
  while (!entry.ended && !entry.stack.empty()) {
    Routine::Handle h = entry.stack.back();
    entry.running = true;
    h.resume();
    entry.running = false;
    // Stopped while it ran: Finish left the frames alone then, and the call after the loop
    // destroys them.
    if (entry.ended) break;
    if (!h.done()) return;
    entry.stack.pop_back();
    if (entry.stack.empty()) {
      if (h.promise().error) Report(h.promise().error, entry);
      Finish(entry);
      return;
    }
    // A child that waited has ended: its parent goes on in this same frame.
  }
  if (entry.ended) Finish(entry);
}

void Routines::Finish(RoutineEntry& entry) {
  if (!entry.ended) {
    entry.ended = true;
    if (!entry.ownerToken.expired()) --entry.owner->routineCount;
  }
  if (entry.running) return;  // its frame is on the stack: destroyed once it suspends
  entry.stack.clear();
  entry.root = Routine::None();
}

void Routines::Resume(uint64_t frame, double scaledTime) {
  ++depth;
  // Routines started during this step land past count; Start has already run them to their first
  // wait.
  std::size_t count = entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineEntry& entry = *entries[i];
    if (entry.ended || entry.stack.empty()) continue;
    if (entry.ownerToken.expired()) {
      Finish(entry);
      continue;
    }
    RoutineWait& w = entry.stack.back().promise().wait;
    bool later = frame > w.frame;
    bool ready = false;
    try {
      switch (w.kind) {
        case RoutineWait::Kind::Frame: ready = later; break;
        // A wait of 0.5 begun at time 2.0 is over in the first later frame whose time is at least
        // 2.5.
        case RoutineWait::Kind::Seconds: ready = later && scaledTime - w.startTime >= w.seconds; break;
        case RoutineWait::Kind::Until: ready = later && w.condition(); break;
        // No later frame is needed: an answer given before this step resumes the routine even in
        // the frame its wait began.
        case RoutineWait::Kind::Signal: ready = w.condition(); break;
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Child: break;
      }
    } catch (...) {
      Report(std::current_exception(), entry);
      Finish(entry);
      continue;
    }
    if (ready) RunInnermost(entry);
  }
  --depth;
  if (depth == 0) Sweep();
}

void Routines::StopOwnedBy(const Component& owner) {
  if (owner.routineCount == 0) return;
  for (auto& entry : entries)
    if (!entry->ended && entry->owner == &owner) Finish(*entry);
  if (depth == 0) Sweep();
}

void Routines::StopAll() {
  for (auto& entry : entries)
    if (!entry->ended) Finish(*entry);
  if (depth == 0) Sweep();
}

int Routines::Count() const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](auto& e) { return !e->ended; }));
}

bool Routines::Running(uint64_t id) const {
  return std::any_of(entries.begin(), entries.end(), [id](auto& e) { return e->id == id && !e->ended; });
}

void Routines::Stop(uint64_t id) {
  for (auto& entry : entries)
    if (entry->id == id && !entry->ended) Finish(*entry);
  if (depth == 0) Sweep();
}

void Routines::Sweep() {
  std::erase_if(entries, [](auto& e) { return e->ended && !e->running; });
}

}  // namespace ambrel
