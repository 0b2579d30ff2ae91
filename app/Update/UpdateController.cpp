/*
 * Creates an updater only for a usable feed address, then passes requests to it and turns its news
 * into two observable values. News of a found update runs from the delegate methods through
 * setPendingVersionLater() to setPendingVersion() on the main thread, which signals a change. The
 * automatic-check choice is read from the updater once, after its start, and later written to both
 * sides.
 */
#include "app/Update/UpdateController.h"

#include "app/Update/FeedAddress.h"
#include "app/Update/FeedUpdater.h"
#include "app/Update/HttpsUrl.h"
#include "platform/Support/MainThread.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QPointer>

namespace kelvra {

std::unique_ptr<UpdateController> UpdateController::make()
{
    return make(builtInFeedAddress(), [](const QUrl& feed) {
        FeedUpdater::Options options;
        options.feed = feed;
        options.runningVersion = QCoreApplication::applicationVersion();
        options.settingsPath = FeedUpdater::standardSettingsPath();
        return std::make_unique<FeedUpdater>(std::move(options));
    });
}

// The factory runs only once the address has passed both checks, and it must not return null, as
// the constructor uses the updater at once.
std::unique_ptr<UpdateController> UpdateController::make(const QString& feedAddress, const UpdaterFactory& makeUpdater)
{
    if (feedAddress.isEmpty())
        return nullptr;
    const std::optional<QUrl> feed = httpsUrl(feedAddress);
    if (!feed) {
        Log::error(Log::app(), "update feed not used, it is no https address: %s", feedAddress);
        return nullptr;
    }
    return std::make_unique<UpdateController>(makeUpdater(*feed));
}

UpdateController::UpdateController(std::unique_ptr<Updater> updater, QObject* parent)
    : QObject(parent), m_updater(std::move(updater))
{
    m_updater->start(*this);
    m_checksAutomatically = m_updater->automaticallyChecksForUpdates();
}

UpdateController::~UpdateController() = default;

// With true stored here but false in the updater, a call with true emits nothing and still sets
// the updater.
void UpdateController::setChecksAutomatically(bool on)
{
    if (m_checksAutomatically != on) {
        // Stored before the signal, so a slot that reads the value or sets it again finds the new
        // one and starts no loop.
        m_checksAutomatically = on;
        emit checksAutomaticallyChanged(on);
    }
    // The two can drift apart (the updater keeps its own choice), so this is
    // compared with the updater, not with the value stored before.
    if (m_updater->automaticallyChecksForUpdates() != on)
        m_updater->setAutomaticallyChecksForUpdates(on);
}

void UpdateController::checkForUpdates() { m_updater->checkForUpdates(); }

bool UpdateController::supportsGentleScheduledUpdateReminders() const { return true; }

bool UpdateController::shouldHandleShowingScheduledUpdate(const AvailableUpdate&, bool immediateFocus) const
{
    // Out of focus the user is busy elsewhere: keep a reminder in the menu.
    return immediateFocus;
}

// An update "2.1" found out of focus is declined above, so it arrives here with false and "2.1"
// becomes pending; with true the updater shows it, and any reminder is cleared.
void UpdateController::willHandleShowingUpdate(bool handleShowing, const AvailableUpdate& update)
{
    setPendingVersionLater(handleShowing ? std::nullopt : std::optional(update.displayVersion));
}

void UpdateController::didReceiveUserAttention(const AvailableUpdate&) { setPendingVersionLater(std::nullopt); }

void UpdateController::willFinishUpdateSession() { setPendingVersionLater(std::nullopt); }

void UpdateController::setPendingVersionLater(std::optional<QString> version)
{
    // The task owns its version string, so it does not depend on the updater's update object,
    // which may be gone when it runs.
    runOnMainThread(QPointer<QObject>(this), [this, version = std::move(version)] { setPendingVersion(version); });
}

void UpdateController::setPendingVersion(std::optional<QString> version)
{
    // Attention followed by the session's end clears twice; the second time nothing changes and no
    // signal goes out.
    if (m_pendingVersion == version)
        return;
    m_pendingVersion = std::move(version);
    emit pendingVersionChanged();
}

} // namespace kelvra
