#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kelvra {

// An update the updater found: its version as the feed writes it and, when
// the feed names one, the https page it is downloaded from.
struct AvailableUpdate {
    QString displayVersion;
    std::optional<QUrl> downloadPage;

    friend bool operator==(const AvailableUpdate&, const AvailableUpdate&) = default;
};

// What the updater's own user interface asks the program and tells it about a
// found update. The updater may call from any thread; the answers to the two
// questions must not block.
class UserDriverDelegate {
public:
    virtual ~UserDriverDelegate() = default;

    // Whether the program keeps a reminder of an update found by a scheduled
    // check instead of having it shown at once.
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    // Whether the updater should itself show an update found by a scheduled
    // check, given whether it would be shown in immediate focus.
    virtual bool shouldHandleShowingScheduledUpdate(const AvailableUpdate& update, bool immediateFocus) const = 0;
    // The updater will (or will not) itself show the found update.
    virtual void willHandleShowingUpdate(bool handleShowing, const AvailableUpdate& update) = 0;
    // The user has attended to the update the updater showed.
    virtual void didReceiveUserAttention(const AvailableUpdate& update) = 0;
    // The updater's handling of the current update (or check) is about to end.
    virtual void willFinishUpdateSession() = 0;
};

// The software updater: it checks for updates on its own schedule while
// automatic checks are on, and on request with its own windows. It keeps the
// automatic-check choice itself, across launches.
class Updater {
public:
    virtual ~Updater() = default;

    // Starts the schedule; the delegate outlives the updater.
    virtual void start(UserDriverDelegate& delegate) = 0;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;

    // A check the user asked for: it shows its progress and its result.
    virtual void checkForUpdates() = 0;
};

} // namespace kelvra
