/*
 * Runs update checks from a timer or on request and passes each result to the delegate, a dialog
 * or both. Both kinds of check go through startCheck() and checkFinished(), which share one check
 * slot and one dialog slot. Nothing is checked until start() has supplied the delegate.
 */
#include "app/Update/FeedUpdater.h"

#include "support/Log.h"

#include <QDesktopServices>

namespace kelvra {

FeedUpdater::FeedUpdater(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_setting(m_options.settingsPath)
{
    if (!m_options.openPage)
        m_options.openPage = [](const QUrl& page) { QDesktopServices::openUrl(page); };
    m_automatic = m_setting.read();
    m_schedule.setTimerType(Qt::VeryCoarseTimer);
    m_schedule.setInterval(m_options.interval);
    connect(&m_schedule, &QTimer::timeout, this, &FeedUpdater::checkInBackground);
}

// Aborts the fetch while m_network still exists; the pointer's deleter alone would only postpone
// the check's deletion.
FeedUpdater::~FeedUpdater() { cancelCheck(); }

QString FeedUpdater::standardSettingsPath() { return AutomaticCheckSetting::standardPath(); }

void FeedUpdater::start(UserDriverDelegate& delegate)
{
    m_delegate = &delegate;
    if (!m_automatic)
        return;
    m_schedule.start();
    // From the event loop, so start-up finishes first.
    QTimer::singleShot(0, this, &FeedUpdater::checkInBackground);
}

void FeedUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    if (m_automatic == on)
        return;
    m_automatic = on;
    m_setting.write(on);
    if (!m_delegate)
        return;
    if (on) {
        m_schedule.start();
        checkInBackground();
        return;
    }
    m_schedule.stop();
    // A check the user asked for goes on. The kind may be left from an earlier check, which is
    // harmless: cancelCheck() returns when none is running.
    if (m_checkKind == CheckKind::scheduled)
        cancelCheck();
}

void FeedUpdater::checkForUpdates()
{
    if (!m_delegate)
        return; // not started
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // The dialog comes before the check because checkFinished() drops a user's result when no
    // dialog is open.
    openDialog();
    m_dialog->showChecking();
    // The user's check replaces a scheduled one still under way.
    startCheck(CheckKind::user);
}

void FeedUpdater::checkInBackground()
{
    // A check under way, or the user's dialog open, answers already.
    if (!m_delegate || !m_automatic || m_check || m_dialog)
        return;
    startCheck(CheckKind::scheduled);
}

void FeedUpdater::startCheck(CheckKind kind)
{
    cancelCheck();
    m_checkKind = kind;
    m_check.reset(new FeedCheck(m_network, m_options.feed, m_options.tls, m_options.timeout));
    connect(m_check.get(), &FeedCheck::finished, this,
            [this, kind](const FeedCheck::Result& result) { checkFinished(kind, result); });
}

void FeedUpdater::checkFinished(CheckKind kind, const FeedCheck::Result& result)
{
    // Frees the slot for the next check. The deleter only schedules the deletion, which matters
    // because this runs inside the check's own signal.
    m_check.reset();
    const Outcome outcome = evaluate(result);
    if (!outcome.problem.isEmpty())
        Log::error(Log::app(), "update check failed: %s", outcome.problem);
    if (kind == CheckKind::scheduled) {
        if (outcome.update)
            offerScheduledUpdate(*outcome.update);
        else
            m_delegate->willFinishUpdateSession();
        return;
    }
    if (!m_dialog)
        return;
    if (outcome.update) {
        m_shownUpdate = outcome.update;
        m_delegate->willHandleShowingUpdate(true, *outcome.update);
        m_dialog->showAvailable(outcome.update->displayVersion, outcome.update->downloadPage);
    } else if (outcome.problem.isEmpty()) {
        m_dialog->showUpToDate();
    } else {
        m_dialog->showFailed();
    }
}

FeedUpdater::Outcome FeedUpdater::evaluate(const FeedCheck::Result& result) const
{
    if (!result.feed)
        return {std::nullopt, result.problem};
    const std::optional<SoftwareVersion> running = SoftwareVersion::parse(m_options.runningVersion);
    if (!running)
        return {std::nullopt, QStringLiteral("the running version is no version number: ") + m_options.runningVersion};
    // Segments compare as numbers and trailing zeros do not count: a feed at 1.10 is newer than a
    // running 1.9, while 1.2.0 equals 1.2. The empty outcome, with neither update nor problem,
    // means up to date.
    if (result.feed->version <= *running)
        return {};
    return {AvailableUpdate{result.feed->version.text(), result.feed->downloadPage}, {}};
}

void FeedUpdater::offerScheduledUpdate(const AvailableUpdate& update)
{
    // A tray program is never in focus when its schedule fires.
    const bool show = !m_delegate->supportsGentleScheduledUpdateReminders() ||
                      m_delegate->shouldHandleShowingScheduledUpdate(update, false);
    // The delegate hears of the update in either case; the flag tells it whether the dialog here
    // will show it.
    m_delegate->willHandleShowingUpdate(show, update);
    if (!show)
        return;
    // Shown at once only for a delegate that keeps no reminders.
    openDialog();
    // Remembered so that dialogClosed() can report the user's attention to this update.
    m_shownUpdate = update;
    m_dialog->showAvailable(update.displayVersion, update.downloadPage);
}

void FeedUpdater::openDialog()
{
    m_dialog.reset(new UpdateCheckDialog(m_options.openPage));
    connect(m_dialog.get(), &QDialog::finished, this, &FeedUpdater::dialogClosed);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void FeedUpdater::cancelCheck()
{
    if (!m_check)
        return;
    m_check->cancel();
    m_check.reset();
}

void FeedUpdater::dialogClosed()
{
    cancelCheck(); // closed while checking
    // Reported before the reset, since the argument refers into m_shownUpdate, and before the
    // session ends. A dialog closed without an update to show skips it.
    if (m_shownUpdate)
        m_delegate->didReceiveUserAttention(*m_shownUpdate);
    m_shownUpdate.reset();
    // Also deferred by the deleter: this slot runs inside the dialog's finished signal.
    m_dialog.reset();
    m_delegate->willFinishUpdateSession();
}

} // namespace kelvra
