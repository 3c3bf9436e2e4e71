/*
 * Turns reminder types into localized notifications and hands them to the system's notification
 * service, or holds them back while posting is not permitted. The manager decides by permission,
 * and stateless helpers talk to the service under one channel id. A held reminder keeps only its
 * type and time; its texts are looked up again when a granted request replays it through the
 * scheduling path. Start belongs before any scheduling, since it registers the channel that the
 * notifications name.
 */
#include "services/notifications_manager.h"

#include <fmt/format.h>

#include "engine/log.h"
#include "platform/android_bridge.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {
namespace {

// The name completes the string keys of the title and the text. A type other than HourlyCoins logs
// a warning and gives an empty name, which leaves just the key's prefix to look up.
std::string TypeName(ENotificationType type) {
  if (type == ENotificationType::HourlyCoins) return ENotificationTypeExtensions::ToName(type);
  Log::Warning("Notification name missing");
  return "";
}

// Month first and zero-padded, for the log: 7 March 2031 at 09:05:00 reads 03/07/2031 09:05:00.
std::string LocalText(DateTime t) {
  CivilDate d = t.Civil();
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", d.month, d.day, d.year, t.Hour(), t.Minute(), t.Second());
}

}  // namespace

NotificationData::NotificationData(ENotificationType type, DateTime fireTime)
    : Title(Strings::Get("notification_title_" + TypeName(type))),
      Text(Strings::Get("notification_text_" + TypeName(type))),
      FireTime(fireTime) {}

NotificationChannel NotificationsAndroid::Channel() {
  NotificationChannel c;
  c.id = kChannelId;
  c.name = "Notifications Channel";
  c.description = "Tovane notifications";
  return c;
}

void NotificationsAndroid::Init(NotificationService& service) {
  service.CancelAllDisplayed();
  RegisterNotificationChannel(service);
}

void NotificationsAndroid::RegisterNotificationChannel(NotificationService& service) {
  service.RegisterChannel(Channel());
}

void NotificationsAndroid::ScheduleNotification(NotificationService& service, const NotificationData& data) {
  // The service gets seconds since the epoch; the conversion to local time below serves the log
  // only.
  service.Schedule({data.Title, data.Text, data.FireTime.SecondsSinceEpoch(), kChannelId});
  Log::Info("Scheduled notification at:{}", LocalText(Helpers::ToLocal(data.FireTime)));
}

void NotificationsAndroid::CancelAllScheduledNotifications(NotificationService& service) {
  service.CancelAllScheduled();
}

// One that arrives while the game runs is taken off the tray at once.
void NotificationsAndroid::ReceivedNotificationHandler(NotificationService& service) {
  Log::Info("Cancel all displayed notifications!");
  service.CancelAllDisplayed();
}

NotificationsManager::NotificationsManager(NotificationService& service, AndroidBridge& device)
    : service(service), device(device), apiLevel(device.ApiLevel()) {
  Log::Info("Android API level: {}", apiLevel);
  // The handler captures the service, not the manager, and is in place before Start runs.
  service.SetReceivedHandler([&service] { NotificationsAndroid::ReceivedNotificationHandler(service); });
}

// Unhooks the handler, so the service must still exist when the manager is destroyed.
NotificationsManager::~NotificationsManager() { service.SetReceivedHandler(nullptr); }

void NotificationsManager::Start() {
  Log::Info("Init NotificationManager");
  NotificationsAndroid::Init(service);
}

bool NotificationsManager::PermissionGranted() const {
  return apiLevel < kPermissionApiLevel || service.PermissionStatus() == EPermissionStatus::Allowed;
}

// Not the opposite of PermissionGranted: a status such as RequestPending makes both false, and
// RequestPermission then asks the player.
bool NotificationsManager::PermissionDenied() const {
  if (apiLevel < kPermissionApiLevel) return false;
  EPermissionStatus s = service.PermissionStatus();
  return s == EPermissionStatus::Denied || s == EPermissionStatus::DeniedAndDontAskAgain ||
         s == EPermissionStatus::Blocked;
}

void NotificationsManager::TryScheduleNotification(ENotificationType type, DateTime fireTime) {
  Log::Info("Try to schedule notification");
  NotificationData data(type, fireTime);
  if (PermissionGranted()) return NotificationsAndroid::ScheduleNotification(service, data);
  Log::Info("The application is not authorized to post notifications!");
  // A second reminder of the same type overwrites the time held for the first.
  storedNotifications[type] = fireTime;
  Log::Info("Notification will be stored and scheduled when permission status will change");
}

void NotificationsManager::CancelAllScheduledNotifications() {
  Log::Info("Cancel all scheduled notifications!");
  NotificationsAndroid::CancelAllScheduledNotifications(service);
}

// Every refusal sends the next request to the settings, where nothing is waited for or recorded.
Routine NotificationsManager::RequestPermission() {
  if (PermissionGranted()) co_return;
  if (PermissionDenied()) {
    device.CallAndroidBindings(kBindingsClass, "OpenNotificationSettings");
    co_return;
  }
  service.RequestPermission();
  NotificationService* asked = &service;
  co_await Until([asked] { return asked->PermissionStatus() != EPermissionStatus::RequestPending; });
  EPermissionStatus answer = service.PermissionStatus();
  if (answer == EPermissionStatus::Denied || answer == EPermissionStatus::DeniedAndDontAskAgain) {
    Log::Info("Permissions denied!");
    Player::State().Global().PermissionDenied();
    co_return;
  }
  Log::Info("Permissions granted!");
  if (storedNotifications.empty()) co_return;
  Log::Info("Schedule stored notifications!");
  // The map is emptied before the replay because TryScheduleNotification may write to it: without
  // permission an entry goes back in, and clearing afterwards would lose it.
  auto stored = std::exchange(storedNotifications, {});
  for (const auto& [type, fireTime] : stored) TryScheduleNotification(type, fireTime);
}

}  // namespace ambrel
