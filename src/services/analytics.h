// The game's events for the server: each becomes one line of a queue file at the moment it is raised, and
// an uploader sends the lines one at a time, oldest first, removing a line only once the server took it.
// Nothing that raises an event waits for the network, and an event survives restarts until delivered.
// The file is written once a frame however many events came in it (SaveIfDue, after every frame), and at
// once for an event raised on another thread, which may end the process right after.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "engine/clock.h"
#include "engine/http.h"
#include "state/analytics_sink.h"
#include "state/installed.h"
#include "state/resource.h"

namespace ambrel {

using EventValue = std::variant<std::string, int, float, std::nullptr_t>;
using EventData = std::vector<std::pair<std::string, EventValue>>;

class Analytics {
 public:
  static constexpr std::size_t queueSizeLimit = 1000;
  // Room for the newest queueSizeLimit lines many times over; a longer file is read from this far before its end.
  static constexpr std::int64_t kQueueReadBytes = 8LL << 20;

  // `deviceClock` is the real clock: event times never carry the developer offset.
  Analytics(Http& http, std::string dataFolder, std::string serverBaseUrl, const Clock& deviceClock);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  static Analytics* Find() { return Installed<Analytics>::Find(); }
  // What the profile and the rules report to.
  AnalyticsSink& Sink() { return *sink; }

  // The events; without a live queue they are dropped. They may be raised from another thread.
  static void TovaneEvent(const std::string& eventUrl, EventData data, const std::string& overrideGuid = "",
                          Analytics* analytics = nullptr);
  static void IapPurchase(const std::string& shopName, const std::string& productName, int productAmount,
                          const std::string& storeType, const std::string& storeProductId, const std::string& receipt,
                          float price, float revenue);
  static void ResourceEvent(const std::string& resourceName, int amountChange, const std::string& place,
                            const std::string& extraTag);
  static void ResourceEvent(EResource resource, int amountChange, const std::string& place,
                            const std::string& extraTag);
  static void GameEvent(const std::string& eventName, const std::string& place, const std::string& overrideGuid = "",
                        Analytics* analytics = nullptr);
  static void SetAttributionEvent(const std::string& status, const std::string& source, const std::string& campaign);
  static void PlayerEvent(const std::string& eventName);
  static void SessionEvent(const std::string& eventName);
  static void CollectionEvent(const CollectionEventReport& report);

  // A game event from any thread: it carries the player id that the main thread keeps current, and reads
  // nothing of the profile.
  void GameEventFromAnyThread(const std::string& eventName, const std::string& place);
  // The main thread, once a frame.
  void KeepPlayerId(const std::string& guid);

  void AddToQueue(const std::string& url, const std::string& request);
  // Writes the queue when it changed since its last save.
  void SaveIfDue();
  // Begins the uploader; Update then advances it by the frame's real seconds.
  void Start();
  void Update(double seconds);
  std::vector<std::string> Queue() const;
  const std::string& DataFileName() const { return dataFileName; }

 private:
  struct Line {
    uint64_t id;
    std::string text;
  };
  void Queue(const std::string& eventUrl, EventData data, const std::string& guid);
  void SaveQueueLocked();
  void RemoveHeadLocked(uint64_t id);
  void Send();

  Http& http;
  const Clock& deviceClock;
  std::string serverBaseUrl;
  std::string dataFileName;
  // The queue and its file; the watchdog raises events from its own thread, and a failed save may raise
  // another event from inside the save.
  mutable std::recursive_mutex lock;
  std::deque<Line> queue;
  uint64_t nextId = 1;
  bool fileUnreadable = false;
  bool saveDue = false;
  std::thread::id mainThread = std::this_thread::get_id();

  bool started = false;
  bool inFlight = false;
  bool retrying = false;
  double wait = 0;
  double retryDelay = 3;
  uint64_t sentId = 0;
  std::string sentUrl, sentBody;
  std::string keptPlayerId;  // under the lock
  std::unique_ptr<AnalyticsSink> sink;
  Installed<Analytics>::Scope scope{*this};
};

}  // namespace ambrel
