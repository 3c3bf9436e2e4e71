/*
 * Turns game events into JSON lines, keeps them in a bounded queue mirrored to a file, and uploads
 * them from the per-frame Update. The static event methods pass through TovaneEvent, which finds
 * the queue and the player id; the private Queue adds the common fields and AddToQueue stores the
 * line. Update picks the head line and Send puts it on the network; the answer either removes that
 * line or starts a growing wait before the same text is sent again. The queue, its save flag and
 * the kept player id are shared between threads under one lock.
 */
#include "services/analytics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "services/api_request.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/record_json.h"
#include "state/state_services.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kIdlePoll = 2;
// Both the first wait after a failed upload and what each further failure adds: 3, 6, 9 s and so
// on.
constexpr double kRetryStep = 3;
// Reached at the 40th failure in a row of one line (40 * 3); later waits stay there.
constexpr double kRetryLimit = 120;

GlobalState* Global() {
  auto* player = Installed<Player>::Find();
  return player && player->HasState() ? &player->StateRef().Global() : nullptr;
}

// Without a profile the counter is reported as 0 and the event still goes out.
int GlobalValue(int (GlobalState::*read)() const) {
  GlobalState* g = Global();
  return g ? (g->*read)() : 0;
}

// Only GameEvent hands over its owner; the other reports look up the installed Analytics and are
// dropped when there is none.
class StateSink final : public AnalyticsSink {
 public:
  explicit StateSink(Analytics& owner) : owner(owner) {}
  void GameEvent(const std::string& n, const std::string& place, const std::string& guid) override {
    Analytics::GameEvent(n, place, guid, &owner);
  }
  void ResourceEvent(const std::string& n, int amount, const std::string& place, const std::string& tag) override {
    Analytics::ResourceEvent(n, amount, place, tag);
  }
  void PlayerEvent(const std::string& n) override { Analytics::PlayerEvent(n); }
  void SessionEvent(const std::string& n) override { Analytics::SessionEvent(n); }
  void CollectionEvent(const CollectionEventReport& r) override { Analytics::CollectionEvent(r); }

 private:
  Analytics& owner;
};

}  // namespace

// Must run on the main thread: mainThread is taken here, and AddToQueue compares against it to
// decide when to save at once.
Analytics::Analytics(Http& http, std::string dataFolder, std::string serverBaseUrl, const Clock& deviceClock)
    : http(http),
      deviceClock(deviceClock),
      serverBaseUrl(std::move(serverBaseUrl)),
      dataFileName(std::move(dataFolder) + "/stats_queue.dat"),
      sink(std::make_unique<StateSink>(*this)) {
  // Only the end of a longer file is read: the newest lines are all that is kept of it.
  auto text = Files::ReadTextTail(dataFileName, kQueueReadBytes);
  if (!text.ok() && text.error.refused) {
    // What no save of ours leaves (a pipe, a device) holds no events: the next save replaces it.
    Log::Warning("TNAnalytics: {} is {}; it is taken as damaged", dataFileName, text.error.message);
    return;
  }
  if (!text.ok()) {
    // Events that the file may still hold would be lost to the first save: this run keeps its own in memory.
    if (!text.error.notFound) {
      Log::Warning("TNAnalytics: cannot read {}: {}; this run's events are not saved", dataFileName,
                   text.error.message);
      // Holds for the whole run: SaveQueueLocked then returns before it writes, so the file keeps
      // what it had.
      fileUnreadable = true;
    }
    return;
  }
  // The newest lines, up to the limit, read from the end: a longer file lost its oldest, as adding does.
  const std::string& t = *text.value;
  // The views point into the text read above, so they are copied into the queue before it goes
  // away.
  std::vector<std::string_view> newestFirst;
  std::size_t end = t.size();
  bool dropped = false;
  // `end` is one past the current line. For "a\nb\n" it goes 4, 3, 1, 0: the empty piece after the
  // last break is skipped, then "b" and "a" are taken.
  while (end > 0) {
    std::size_t start = t.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    if (end > start) {
      // Tested only when one more non-empty line turns up, so a file of exactly 1000 lines does
      // not count as cut.
      if (newestFirst.size() == queueSizeLimit) {
        dropped = true;
        break;
      }
      newestFirst.push_back(std::string_view(t).substr(start, end - start));
    }
    end = start == 0 ? 0 : start - 1;
  }
  // Walked backwards to put the oldest line at the head again, with ids rising from there.
  for (auto line = newestFirst.rbegin(); line != newestFirst.rend(); ++line)
    queue.push_back({nextId++, std::string(*line)});
  Log::Info("TNAnalytics: loaded queue of {}", queue.size());
  if (dropped) {
    Log::Warning("TNAnalytics: {} held more than {} lines; the oldest are dropped", dataFileName, queueSizeLimit);
    saveDue = true;
  }
}

// Events raised since the last frame are not lost with the run.
Analytics::~Analytics() { SaveIfDue(); }

// The player id is the override if given, else the profile's, else empty. This reads the profile
// on the calling thread, which GameEventFromAnyThread avoids.
void Analytics::TovaneEvent(const std::string& eventUrl, EventData data, const std::string& overrideGuid,
                            Analytics* analytics) {
  if (!analytics) analytics = Find();
  if (!analytics) return;
  auto* player = Installed<Player>::Find();
  std::string guid = !overrideGuid.empty()          ? overrideGuid
                     : player && player->HasState() ? player->StateRef().Guid()
                                                    : std::string();
  analytics->Queue(eventUrl, std::move(data), guid);
}

// The id is empty until KeepPlayerId has first been called.
void Analytics::GameEventFromAnyThread(const std::string& eventName, const std::string& place) {
  std::string guid;
  {
    std::lock_guard guard(lock);
    guid = keptPlayerId;
  }
  Queue("game_event", {{"event_name", eventName}, {"place", place}}, guid);
}

void Analytics::KeepPlayerId(const std::string& guid) {
  std::lock_guard guard(lock);
  if (keptPlayerId != guid) keptPlayerId = guid;
}

// The event's own fields come first, in their order; an own field named like a common one would be
// overwritten by it. Invalid UTF-8 is replaced, where a strict dump would throw and lose the
// event.
void Analytics::Queue(const std::string& eventUrl, EventData data, const std::string& guid) {
  Json j = Json::object();
  for (auto& [key, value] : data)
    std::visit(
        [&, &key = key](const auto& v) {
          // A float widened directly to double would show its rounding error: 4.99f would be
          // written as 4.989999771118164. Going through the short text avoids those digits.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
            j[key] = std::strtod(ShortFloat(v).c_str(), nullptr);
          else
            j[key] = v;
        },
        value);
  // Stored times are 32-bit seconds: a clock past their range saturates as every stored time does.
  j["time_stamp"] = static_cast<int>(std::clamp<double>(std::floor(deviceClock.UnixNow()), INT32_MIN, INT32_MAX));
  j["build_number"] = GameData::gameBuildNumber;
  j["player_uuid"] = guid;
  j["player_platform"] = Helpers::PlatformCode();
  auto* env = Installed<StateEnvironment>::Find();
  j["player_device"] = env ? env->deviceInfo : std::string();
  // ASCII only, so that no line break or odd byte ever lands in a line of the file.
  AddToQueue(eventUrl, j.dump(-1, ' ', true, Json::error_handler_t::replace));
}

void Analytics::IapPurchase(const std::string& shopName, const std::string& productName, int productAmount,
                            const std::string& storeType, const std::string& storeProductId, const std::string& receipt,
                            float price, float revenue) {
  TovaneEvent("iap_purchase", {{"shop_name", shopName},
                               {"product_name", productName},
                               {"product_amount", productAmount},
                               {"store_type", storeType},
                               {"store_product_id", storeProductId},
                               {"unity_receipt", receipt},
                               {"price", price},
                               {"revenue", revenue},
                               {"levels_completed", GlobalValue(&GlobalState::LevelsCompleted)}});
}

// The balance sent is always that of coins, whichever resource changed.
void Analytics::ResourceEvent(const std::string& resourceName, int amountChange, const std::string& place,
                              const std::string& extraTag) {
  TovaneEvent("resource_event", {{"resource_name", resourceName},
                                 {"amount", amountChange},
                                 {"place", place},
                                 {"extra_tag", extraTag},
                                 {"coins_balance", GlobalValue(&GlobalState::Coins)}});
}

void Analytics::ResourceEvent(EResource resource, int amountChange, const std::string& place,
                              const std::string& extraTag) {
  ResourceEvent(Resource::ToName(resource), amountChange, place, extraTag);
}

void Analytics::GameEvent(const std::string& eventName, const std::string& place, const std::string& overrideGuid,
                          Analytics* analytics) {
  TovaneEvent("game_event", {{"event_name", eventName}, {"place", place}}, overrideGuid, analytics);
}

void Analytics::SetAttributionEvent(const std::string& status, const std::string& source, const std::string& campaign) {
  Log::Info("TNAnalytics: SetAttributionEvent: {}; {}; {}", status, source, campaign);
  TovaneEvent("set_attribution", {{"status", status}, {"source", source}, {"campaign", campaign}});
}

void Analytics::PlayerEvent(const std::string& eventName) { TovaneEvent("player_event", {{"event_name", eventName}}); }

void Analytics::SessionEvent(const std::string& eventName) {
  TovaneEvent("session_event",
              {{"event_name", eventName}, {"session_counter", GlobalValue(&GlobalState::SessionCount)}});
}

// Here levels_completed comes from the report, not from the profile as in IapPurchase.
void Analytics::CollectionEvent(const CollectionEventReport& r) {
  TovaneEvent("collection_event", {{"levels_completed", r.levelsCompleted},
                                   {"event_name", r.eventName},
                                   {"event_status", r.eventStatus},
                                   {"remaining_seconds", r.remainingSeconds},
                                   {"total_pieces", r.totalPieces},
                                   {"collected_pieces", r.collectedPieces},
                                   {"duplicates", r.duplicates},
                                   {"reward_type", r.rewardType}});
}

// The url must not contain "~", since Update splits the line at the first one. A full queue gives
// up its oldest line, even if that one is being sent; RemoveHeadLocked allows for it.
void Analytics::AddToQueue(const std::string& url, const std::string& request) {
  std::lock_guard guard(lock);
  if (queue.size() >= queueSizeLimit) queue.pop_front();
  queue.push_back({nextId++, url + "~" + request});
  saveDue = true;
  if (std::this_thread::get_id() != mainThread) SaveQueueLocked();
}

void Analytics::SaveIfDue() {
  std::lock_guard guard(lock);
  if (saveDue) SaveQueueLocked();
}

// The caller holds the lock. The flag is cleared first, so that an event raised from inside the
// save marks the queue as due again. The whole queue is rewritten, not appended to.
void Analytics::SaveQueueLocked() {
  saveDue = false;
  if (fileUnreadable) return;
  std::string text;
  for (const Line& l : queue) {
    text += l.text;
    text += '\n';
  }
  // Captures nothing of this object, so the failure report does not depend on the queue still
  // existing.
  Helpers::SafeWriteInBackground(dataFileName, std::move(text), [](const FileError& e) {
    if (auto* env = Installed<StateEnvironment>::Find()) env->ReportWriteFailure(e);
  });
}

void Analytics::RemoveHeadLocked(uint64_t id) {
  if (queue.empty() || queue.front().id != id) return;
  queue.pop_front();
  saveDue = true;
  if (queue.empty()) Log::Info("TNAnalytics: queue cleared");
}

std::vector<std::string> Analytics::Queue() const {
  std::lock_guard guard(lock);
  std::vector<std::string> lines;
  for (auto& l : queue) lines.push_back(l.text);
  return lines;
}

void Analytics::Start() {
  if (started) return;
  started = true;
  Log::Info("TNAnalytics: queue processor initialized");
}

// Saving comes before the early returns, so events reach the file even when the uploader has not
// started or is waiting for an answer.
void Analytics::Update(double seconds) {
  SaveIfDue();
  if (!started || inFlight) return;
  if (wait > 0) {
    wait -= seconds;
    if (wait > 0) return;
    wait = 0;
    // Resends the kept copy without looking at the queue, so retryDelay goes on growing instead of
    // being reset below.
    if (retrying) return Send();
  }
  std::lock_guard guard(lock);
  while (!queue.empty()) {
    Log::Info("TNAnalytics: processing chunk, queue size {}", queue.size());
    const Line& head = queue.front();
    // The endpoint ends at the first "~"; the event's own text may hold more of them.
    std::size_t tilde = head.text.find('~');
    if (tilde == std::string::npos) {
      Log::Info("TNAnalytics: unrecognized chunk");
      // `head` refers into the queue and is dangling after this call; the id is passed by value
      // for that reason.
      RemoveHeadLocked(head.id);
      continue;
    }
    // Copies, because the line may leave the queue while the request runs.
    sentId = head.id;
    sentUrl = head.text.substr(0, tilde);
    sentBody = head.text.substr(tilde + 1);
    retryDelay = kRetryStep;
    inFlight = true;
    break;
  }
  // The flag only marked that the loop found a line; Send sets it again. The lock is still held
  // here, and being recursive it lets an answer that arrives inside the call take it again.
  if (inFlight) {
    inFlight = false;
    return Send();
  }
  // Reached only with an empty queue. After a delivered line there is no wait, so a backlog goes
  // out as fast as answers come.
  wait = kIdlePoll;
}

void Analytics::Send() {
  // Set before the request: set afterwards, it would overwrite the answer of a call that completes
  // at once, and Update would never send again.
  inFlight = true;
  retrying = false;
  ApiClient(http, serverBaseUrl).Put(sentUrl, sentBody, 0, [this](bool ok, const std::string&) {
    inFlight = false;
    // A status other than 200 counts as failure too, so the line stays at the head and those
    // behind it wait.
    if (!ok) {
      Log::Info("TNAnalytics: connection error while uploading. Waiting and retrying...");
      // The wait is taken before the delay grows, so the first retry comes after 3 s and the
      // second after 6 s.
      wait = retryDelay;
      retryDelay = std::min(retryDelay + kRetryStep, kRetryLimit);
      retrying = true;
      return;
    }
    std::lock_guard guard(lock);
    RemoveHeadLocked(sentId);
  });
}

}  // namespace ambrel
