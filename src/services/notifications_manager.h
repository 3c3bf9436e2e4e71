// Local notifications: the reminder that the hourly coins can be collected again. The manager schedules
// one on the game's channel when posting is permitted, and otherwise keeps it in memory (one time a type)
// until a permission request ends in a grant during the run. From system level 33 on, posting needs the
// player's permission; a refusal sends the next request to the system's settings instead.
#pragma once

#include <map>
#include <string>

#include "engine/routine.h"
#include "platform/notifications.h"
#include "state/date_time.h"
#include "state/installed.h"
#include "state/names.h"

namespace ambrel {

class AndroidBridge;

struct NotificationData {
  NotificationData(ENotificationType type, DateTime fireTime);
  std::string Title;
  std::string Text;
  DateTime FireTime;
};

// The device side of the game's notifications.
struct NotificationsAndroid {
  static constexpr const char* kChannelId = "tovane_channel_0";
  static NotificationChannel Channel();
  static void Init(NotificationService& service);
  static void RegisterNotificationChannel(NotificationService& service);
  static void ScheduleNotification(NotificationService& service, const NotificationData& data);
  static void CancelAllScheduledNotifications(NotificationService& service);
  static void ReceivedNotificationHandler(NotificationService& service);
};

class NotificationsManager {
 public:
  static constexpr int kPermissionApiLevel = 33;
  static constexpr const char* kBindingsClass = "com.tovaneworks.quorrincards.AndroidBindings";

  NotificationsManager(NotificationService& service, AndroidBridge& device);
  ~NotificationsManager();
  NotificationsManager(const NotificationsManager&) = delete;
  NotificationsManager& operator=(const NotificationsManager&) = delete;

  static NotificationsManager* Instance() { return Installed<NotificationsManager>::Find(); }

  // Takes the game's notifications off the tray, registers the channel and listens for arrivals.
  void Start();

  bool PermissionGranted() const;
  bool PermissionDenied() const;
  void TryScheduleNotification(ENotificationType type, DateTime fireTime);
  void CancelAllScheduledNotifications();
  // The caller starts it and may wait for it.
  Routine RequestPermission();

  const std::map<ENotificationType, DateTime>& Stored() const { return storedNotifications; }

 private:
  NotificationService& service;
  AndroidBridge& device;
  std::map<ENotificationType, DateTime> storedNotifications;
  int apiLevel;
  Installed<NotificationsManager>::Scope scope{*this};
};

}  // namespace ambrel
