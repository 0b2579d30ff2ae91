#pragma once

#include "app/Update/AutomaticCheckSetting.h"
#include "app/Update/FeedCheck.h"
#include "app/Update/UpdateCheckDialog.h"
#include "app/Update/Updater.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kelvra {

// The updater of a Linux build: it reads the update feed (UpdateFeed.h) over
// https and compares its version with the running one. It only tells: it
// never downloads or runs anything; a found update's download page opens in
// the browser when the user asks.
//
// While automatic checks are on it checks at start and then once a day. A
// scheduled check that finds a newer version asks the delegate, which keeps a
// reminder instead of having it shown. A check the user asks for shows
// UpdateCheckDialog; it tells the delegate that it shows the update, and
// closing the dialog is the user's attention to it. A failed check (no
// answer, a TLS error, a redirect away from https, a feed that is too large or
// malformed) is one log line and counts as no update; a scheduled one never
// shows anything.
//
// Main thread only.
class FeedUpdater final : public QObject, public Updater {
    Q_OBJECT
public:
    struct Options {
        QUrl feed;
        // The version the feed's is compared with.
        QString runningVersion;
        // Where the automatic-check choice is kept.
        QString settingsPath;
        std::chrono::milliseconds timeout = std::chrono::seconds(15);
        std::chrono::milliseconds interval = std::chrono::hours(24);
        // The certificates trusted are those of this configuration: the
        // system's by default.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Opens a download page; the desktop's browser by default.
        UpdateCheckDialog::OpenPage openPage;
    };

    explicit FeedUpdater(Options options, QObject* parent = nullptr);
    ~FeedUpdater() override;

    // $XDG_CONFIG_HOME/kelvra/updates.json.
    static QString standardSettingsPath();

    void start(UserDriverDelegate& delegate) override;
    bool automaticallyChecksForUpdates() const override { return m_automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override;
    void checkForUpdates() override;

    // The dialog of the check the user asked for, while it is open.
    UpdateCheckDialog* dialog() const { return m_dialog.get(); }

private:
    struct DeleteLater {
        void operator()(QObject* object) const { object->deleteLater(); }
    };
    enum class CheckKind { scheduled, user };
    // What a finished check found.
    struct Outcome {
        std::optional<AvailableUpdate> update;
        QString problem; // set when the check failed
    };

    void checkInBackground();
    void startCheck(CheckKind kind);
    void checkFinished(CheckKind kind, const FeedCheck::Result& result);
    Outcome evaluate(const FeedCheck::Result& result) const;
    void offerScheduledUpdate(const AvailableUpdate& update);
    void openDialog();
    void dialogClosed();
    void cancelCheck();

    Options m_options;
    AutomaticCheckSetting m_setting;
    bool m_automatic = true;
    UserDriverDelegate* m_delegate = nullptr;
    QNetworkAccessManager m_network;
    QTimer m_schedule;
    std::unique_ptr<FeedCheck, DeleteLater> m_check;
    CheckKind m_checkKind = CheckKind::scheduled; // of m_check
    std::unique_ptr<UpdateCheckDialog, DeleteLater> m_dialog;
    std::optional<AvailableUpdate> m_shownUpdate; // the update the dialog shows
};

} // namespace kelvra
