// Synchronous events: handlers run in the order of subscribing, and subscribing or unsubscribing while
// the event is raised is safe (a handler added during a raise runs from the next raise on; one removed
// during a raise does not run if it has not yet). A subscription held as a Subscription ends when that
// object does; one tied to a Lifetime ends when its owner is destroyed.
#pragma once

#include "engine/error.h"

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ambrel {

// Anything with a Lifetime can own subscriptions; Object and Component carry one.
class Lifetime {
 public:
  Lifetime() : token(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : token(std::make_shared<char>(0)) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  std::weak_ptr<void> Token() const { return token; }
  // Ends every Ref, routine and subscription tied to this owner, at once.
  void EndLifetime() { token.reset(); }

 private:
  std::shared_ptr<void> token;
};

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel(std::move(o.cancel)) { o.cancel = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      cancel = std::move(o.cancel);
      o.cancel = nullptr;
    }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (cancel) std::exchange(cancel, nullptr)();
  }

 private:
  std::function<void()> cancel;
};

template <class... Args>
class Event {
 public:
  Event() : state(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // The handler runs until the owner's lifetime ends.
  void Subscribe(const Lifetime& owner, std::function<void(Args...)> fn) { Add(owner.Token(), std::move(fn)); }

  // The handler runs until the returned Subscription is reset or destroyed.
  [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn) {
    uint64_t id = Add({}, std::move(fn));
    std::weak_ptr<State> weak = state;
    return Subscription([weak, id] {
      if (auto s = weak.lock()) s->Remove(id);
    });
  }

  void Raise(Args... args) const {
    // Copy the ids so that changes during the raise take effect as documented.
    std::vector<uint64_t> ids;
    ids.reserve(state->handlers.size());
    for (auto& h : state->handlers) ids.push_back(h.id);
    auto keep = state;
    for (uint64_t id : ids) {
      Handler* h = keep->Find(id);
      if (!h) continue;
      if (h->hasOwner && h->owner.expired()) {
        keep->Remove(id);
        continue;
      }
      auto fn = h->fn;  // the handler may unsubscribe itself
      // A failing handler ends alone: the others still hear the event.
      try {
        fn(args...);
      } catch (const std::exception& e) {
        ReportEngineError(e, "event handler");
      }
    }
  }

  void Clear() { state->handlers.clear(); }
  std::size_t Count() const { return state->handlers.size(); }

 private:
  struct Handler {
    uint64_t id;
    bool hasOwner;
    std::weak_ptr<void> owner;
    std::function<void(Args...)> fn;
  };
  struct State {
    std::vector<Handler> handlers;
    uint64_t nextId = 1;
    Handler* Find(uint64_t id) {
      for (auto& h : handlers)
        if (h.id == id) return &h;
      return nullptr;
    }
    void Remove(uint64_t id) {
      std::erase_if(handlers, [id](const Handler& h) { return h.id == id; });
    }
  };

  uint64_t Add(std::weak_ptr<void> owner, std::function<void(Args...)> fn) {
    bool hasOwner =
        !owner.expired() || owner.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(owner);
    // The handlers of owners gone are let go here too, not only when the event is raised: an event raised
    // seldom would otherwise keep one for every owner that ever subscribed (a screen built each level).
    std::erase_if(state->handlers, [](const Handler& h) { return h.hasOwner && h.owner.expired(); });
    uint64_t id = state->nextId++;
    state->handlers.push_back({id, hasOwner, std::move(owner), std::move(fn)});
    return id;
  }

  std::shared_ptr<State> state;
};

}  // namespace ambrel
