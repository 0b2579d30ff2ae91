#pragma once

#include "app/Update/UpdateFeed.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kelvra {

// One fetch of the update feed. The feed is outside input, so the fetch is
// guarded: https only, also after redirects; TLS errors end it (they are
// never ignored); no answer within the time-out ends it; a body larger than
// UpdateFeed::maximumSize ends it as soon as that shows, and no more is read.
// It reads one document and downloads nothing else.
//
// finished() comes exactly once, from the event loop, unless the check is
// cancelled or deleted first (either aborts the fetch).
class FeedCheck final : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::optional<UpdateFeed> feed;
        QString problem; // why there is no feed
    };

    FeedCheck(QNetworkAccessManager& network, const QUrl& feed, const QSslConfiguration& tls,
              std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~FeedCheck() override;

    // Stops the fetch; finished() does not come.
    void cancel();

signals:
    void finished(const FeedCheck::Result& result);

private:
    void readAvailable();
    void checkDeclaredSize();
    void followRedirect(const QUrl& target);
    void replyFinished();
    void fail(const QString& problem);
    void finish(Result result);
    void dropReply();

    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    QStringList m_tlsErrors;
    bool m_done = false;
};

} // namespace kelvra
