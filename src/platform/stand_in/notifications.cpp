/*
 * Keeps the permission and the scheduled and displayed notifications in memory and mirrors them to
 * one JSON file. The constructor reads that file; from then on memory leads, and a change of the
 * permission or of either list writes the whole state again. The passing of time moves a
 * notification from scheduled to displayed, which is looked at in the constructor and in Poll. The
 * answer to a permission request also waits for Poll, so without that call neither moves on.
 * Channels are not written and have to be registered again in each run.
 */
#include "platform/stand_in/notifications.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {
namespace {
using Json = nlohmann::ordered_json;
constexpr const char* kFile = "/stand_in_notifications.json";

// The keys must stay the ones FromJson looks up, or it drops the entries of files already written.
Json ToJson(const std::vector<LocalNotification>& list) {
  Json out = Json::array();
  for (const LocalNotification& n : list)
    out.push_back({{"title", n.title}, {"text", n.text}, {"fireTime", n.fireTime}, {"channel", n.channel}});
  return out;
}

// The member of that name when it is of the kind asked, else none: the file may hold anything.
const Json* Member(const Json& object, const char* name, bool (Json::*is)() const) {
  // The pointer handed back points into `object`, so it is good only while that value lives
  // unchanged.
  auto it = object.find(name);
  return it != object.end() && ((*it).*is)() ? &*it : nullptr;
}

// A whole number that fits in 64 bits, else none.
std::optional<int64_t> WholeNumber(const Json* number) {
  if (!number || !number->is_number_integer()) return std::nullopt;
  // The parser stores a non-negative number as unsigned, and one above INT64_MAX would come out of
  // the signed read negative: 9223372036854775808 would become a fire time in the far past.
  if (number->is_number_unsigned() && number->get<uint64_t>() > uint64_t{INT64_MAX}) return std::nullopt;
  return number->get<int64_t>();
}

// The notifications of a list that are whole; the rest are dropped.
std::vector<LocalNotification> FromJson(const Json* list) {
  std::vector<LocalNotification> out;
  if (!list) return out;
  for (const Json& n : *list) {
    if (!n.is_object()) continue;
    const Json* title = Member(n, "title", &Json::is_string);
    const Json* text = Member(n, "text", &Json::is_string);
    std::optional<int64_t> fireTime = WholeNumber(Member(n, "fireTime", &Json::is_number_integer));
    const Json* channel = Member(n, "channel", &Json::is_string);
    if (title && text && fireTime && channel)
      out.push_back({title->get<std::string>(), text->get<std::string>(), *fireTime, channel->get<std::string>()});
  }
  return out;
}
}  // namespace

// The clock is kept by reference and must outlive this object. No handler can be set yet, so what
// falls due here is moved without a call to `received`.
StandInNotifications::StandInNotifications(std::string folder, const Clock& deviceClock)
    : path(std::move(folder) + kFile), clock(deviceClock) {
  Load();
  // What came due while the game was closed has been shown by now.
  if (TakeDue()) Save();
}

void StandInNotifications::RequestPermission() {
  ++requests;
  SetStatus(EPermissionStatus::RequestPending);
  // The answer is queued even when it is given at once, so a caller sees RequestPending until a
  // later Poll.
  auto answer = [this](bool allowed) {
    answers.Later([this, allowed] { SetStatus(allowed ? EPermissionStatus::Allowed : EPermissionStatus::Denied); });
  };
  if (askPlayer)
    askPlayer(answer);
  else
    answer(true);
}

void StandInNotifications::AllowInSettings() { SetStatus(EPermissionStatus::Allowed); }

void StandInNotifications::SetStatus(EPermissionStatus to) {
  status = to;
  Log::Info("StandInNotifications: permission {}", static_cast<int>(to));
  Save();
}

void StandInNotifications::RegisterChannel(const NotificationChannel& channel) {
  // Registering an id again replaces its channel, which moves to the end of the list.
  std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels.push_back(channel);
}

void StandInNotifications::Schedule(const LocalNotification& n) {
  scheduled.push_back(n);
  Log::Info("StandInNotifications: \"{}\" / \"{}\" would appear at {} (UTC Unix seconds) on {}", n.title, n.text,
            n.fireTime, n.channel);
  Save();
}

void StandInNotifications::CancelAllScheduled() {
  Log::Info("StandInNotifications: {} scheduled notifications cancelled", scheduled.size());
  scheduled.clear();
  Save();
}

void StandInNotifications::CancelAllDisplayed() {
  Log::Info("StandInNotifications: {} shown notifications taken off", displayed.size());
  displayed.clear();
  Save();
}

bool StandInNotifications::TakeDue() {
  // Rounding down compares whole seconds: at 100.9 a fire time of 100 is due and one of 101 still
  // waits.
  auto now = static_cast<int64_t>(std::floor(clock.UnixNow()));
  std::vector<LocalNotification> waiting;
  bool any = false;
  for (LocalNotification& n : scheduled) {
    if (n.fireTime > now) {
      waiting.push_back(std::move(n));
      continue;
    }
    // Logged before the move below, which may leave the title empty.
    Log::Info("StandInNotifications: \"{}\" arrives now", n.title);
    displayed.push_back(std::move(n));
    any = true;
  }
  scheduled = std::move(waiting);
  return any;
}

void StandInNotifications::Poll() {
  answers.Poll();
  if (!TakeDue()) return;
  // Saved before the handler runs, so the handler finds the file and both lists up to date.
  // Several arrivals in one frame make one call.
  Save();
  if (received) received();
}

void StandInNotifications::Load() {
  auto text = Files::ReadText(path);
  if (!text.ok()) return;
  // With exceptions turned off, broken text gives a discarded value, which fails the object test
  // below.
  Json j = Json::parse(*text.value, nullptr, false);
  if (!j.is_object()) {
    Log::Warning("StandInNotifications: {} cannot be read; starting with none", path);
    return;
  }
  std::optional<int64_t> stored = WholeNumber(Member(j, "permission", &Json::is_number_integer));
  // The range is checked before the cast, so a number outside the known states leaves the status
  // at its default.
  if (stored && *stored >= 0 && *stored <= static_cast<int>(EPermissionStatus::Blocked))
    status = static_cast<EPermissionStatus>(*stored);
  // A request that the last run left unanswered was never answered.
  if (status == EPermissionStatus::RequestPending) status = EPermissionStatus::NotRequested;
  scheduled = FromJson(Member(j, "scheduled", &Json::is_array));
  displayed = FromJson(Member(j, "displayed", &Json::is_array));
}

void StandInNotifications::Save() const {
  Json j = {
      {"permission", static_cast<int>(status)}, {"scheduled", ToJson(scheduled)}, {"displayed", ToJson(displayed)}};
  if (auto error = Files::WriteAtomic(path, j.dump(2)))
    Log::Warning("StandInNotifications: cannot write {}: {}", path, error->message);
}

}  // namespace ambrel
