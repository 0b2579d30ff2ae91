#pragma once

#include "app/Update/Updater.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

// The program's one contact with the software updater. It exists only when
// the build names an https update feed; without one there is no controller,
// so the status menu offers no update item, the settings window no update
// section, and "--check-updates" does nothing.
//
// It mirrors the updater's automatic-check choice for the settings window and
// remembers the version of an update that a scheduled check found but did not
// put in front of the user, so that the status menu can offer it
// ("Install Update 2.1…"). Both notify only when their value changes.
//
// Made and read on the main thread. The updater's news of found updates may
// come from any thread; each becomes a task on the main thread, so
// pendingVersion only ever changes there, after the call returns.
class UpdateController final : public QObject, private UserDriverDelegate {
    Q_OBJECT
public:
    using UpdaterFactory = std::function<std::unique_ptr<Updater>(const QUrl& feed)>;

    // The controller of this build: the feed address set when building (see
    // FeedAddress.h) and the feed updater, comparing with the application's
    // version.
    [[nodiscard]] static std::unique_ptr<UpdateController> make();
    // A controller over the updater made for the feed, or none when the
    // address is empty or not an https address with a host (logged).
    [[nodiscard]] static std::unique_ptr<UpdateController> make(const QString& feedAddress,
                                                                const UpdaterFactory& makeUpdater);

    // Starts the updater with this controller as its user-driver delegate and
    // takes over its automatic-check choice.
    explicit UpdateController(std::unique_ptr<Updater> updater, QObject* parent = nullptr);
    ~UpdateController() override;

    // The version of an update waiting for the user; absent when none waits.
    const std::optional<QString>& pendingVersion() const { return m_pendingVersion; }

    bool checksAutomatically() const { return m_checksAutomatically; }
    // Stores the choice (notifying only on change), and sets the updater's
    // own choice whenever it differs, also when the stored one did not.
    void setChecksAutomatically(bool on);

    // A check the user asked for, with the updater's progress and result
    // dialog: the menu's update item, "--check-updates" and the settings
    // window's button.
    void checkForUpdates();

signals:
    void pendingVersionChanged();
    void checksAutomaticallyChanged(bool on);

private:
    bool supportsGentleScheduledUpdateReminders() const override;
    bool shouldHandleShowingScheduledUpdate(const AvailableUpdate& update, bool immediateFocus) const override;
    void willHandleShowingUpdate(bool handleShowing, const AvailableUpdate& update) override;
    void didReceiveUserAttention(const AvailableUpdate& update) override;
    void willFinishUpdateSession() override;

    // Sets pendingVersion from a task on the main thread.
    void setPendingVersionLater(std::optional<QString> version);
    void setPendingVersion(std::optional<QString> version);

    std::unique_ptr<Updater> m_updater;
    std::optional<QString> m_pendingVersion;
    bool m_checksAutomatically = true;
};

} // namespace kelvra
