#include "app/Update/FeedCheck.h"

#include "app/Update/HttpsUrl.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace kelvra {

namespace {

// A feed moves rarely; a chain of redirects is a fault, not a feed.
constexpr int maximumRedirects = 5;

QNetworkRequest feedRequest(const QUrl& feed, const QSslConfiguration& tls)
{
    QNetworkRequest request(feed);
    request.setSslConfiguration(tls);
    // Every redirect is looked at before it is followed (followRedirect).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Uncompressed, so the bytes counted are the bytes the feed has: a small
    // compressed body cannot unpack into a large one.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Accept", "application/json");
    return request;
}

} // namespace

FeedCheck::FeedCheck(QNetworkAccessManager& network, const QUrl& feed, const QSslConfiguration& tls,
                     std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this, timeout] { fail(QStringLiteral("no answer within %1 s").arg(double(timeout.count()) / 1000)); });
    if (!isHttpsUrl(feed)) {
        // Reported from the event loop, as every other end.
        QTimer::singleShot(0, this, [this] { fail(QStringLiteral("the feed address is no https address")); });
        return;
    }
    m_reply = network.get(feedRequest(feed, tls));
    m_deadline.start(timeout);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FeedCheck::checkDeclaredSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &FeedCheck::readAvailable);
    connect(m_reply, &QNetworkReply::redirected, this, &FeedCheck::followRedirect);
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Remembered for the report only: the handshake fails on them.
        for (const QSslError& error : errors)
            m_tlsErrors.append(error.errorString());
    });
    connect(m_reply, &QNetworkReply::finished, this, &FeedCheck::replyFinished);
}

FeedCheck::~FeedCheck() { dropReply(); }

void FeedCheck::cancel()
{
    m_done = true;
    m_deadline.stop();
    dropReply();
    // An end already queued is dropped with its receivers.
    disconnect(this, &FeedCheck::finished, nullptr, nullptr);
}

void FeedCheck::checkDeclaredSize()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > UpdateFeed::maximumSize)
        fail(QStringLiteral("the feed is larger than 64 KiB"));
}

void FeedCheck::readAvailable()
{
    if (m_done)
        return;
    // One byte past the limit is enough to know the body is too large.
    m_body += m_reply->read(UpdateFeed::maximumSize + 1 - m_body.size());
    if (m_body.size() > UpdateFeed::maximumSize)
        fail(QStringLiteral("the feed is larger than 64 KiB"));
}

void FeedCheck::followRedirect(const QUrl& target)
{
    if (!isHttpsUrl(target)) {
        fail(QStringLiteral("the feed redirects to an address that is not https"));
        return;
    }
    emit m_reply->redirectAllowed();
}

void FeedCheck::replyFinished()
{
    if (m_done)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        QString problem = m_reply->errorString();
        if (!m_tlsErrors.isEmpty())
            problem += QStringLiteral(" (") + m_tlsErrors.join(QStringLiteral("; ")) + u')';
        fail(problem);
        return;
    }
    readAvailable();
    if (m_done)
        return;
    Result result;
    result.feed = UpdateFeed::parse(m_body, &result.problem);
    finish(std::move(result));
}

void FeedCheck::fail(const QString& problem) { finish(Result{std::nullopt, problem}); }

void FeedCheck::finish(Result result)
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    dropReply();
    // Queued: the receiver may delete this check in its handler, which must
    // not happen inside one of the reply's signals.
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)] { emit finished(result); }, Qt::QueuedConnection);
}

void FeedCheck::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

} // namespace kelvra
