/*
 * Lets tests talk https to a server inside their own process. The certificate and key are loaded
 * into memory once and shared by the server and by clients that ask for trustingClient(). A
 * request is gathered per socket until its headers are complete, its path is recorded, and
 * `respond` decides the answer. All of this runs from signals, so the test's event loop must turn,
 * and `respond` should be set before a client connects.
 */
#pragma once

#include "tests/support/WaitUntil.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>

namespace kelvra::test {

// A throw-away certificate for 127.0.0.1, made once per test program with the
// openssl tool; a client trusts it only when told to.
struct ThrowAwayCertificate {
    QSslCertificate certificate;
    QSslKey key;

    static const ThrowAwayCertificate& get()
    {
        // Made on the first call and kept, a failed attempt included: the key then stays null and
        // listening() is false for each server.
        static const ThrowAwayCertificate made = make();
        return made;
    }

    // A client configuration that trusts this certificate and nothing else.
    static QSslConfiguration trustingClient()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Replaces the list of authorities and does not add to it.
        configuration.setCaCertificates({get().certificate});
        return configuration;
    }

private:
    static ThrowAwayCertificate make()
    {
        // Deleted with its files on return; by then both have been read into memory.
        QTemporaryDir folder;
        const QString key = folder.filePath(QStringLiteral("key.pem"));
        const QString certificate = folder.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        // `-nodes` leaves the key without a passphrase, so it can be read back as it is. The
        // client connects by address, which is why the address is also given as an IP
        // subjectAltName.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate});
        // If the tool cannot run, no files appear and the result keeps a null certificate and key.
        openssl.waitForFinished(generousWait);
        ThrowAwayCertificate made;
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
        if (!certificates.isEmpty())
            made.certificate = certificates.first();
        QFile keyFile(key);
        // The algorithm must match the kind of key asked for above, or the key comes out null.
        if (keyFile.open(QIODevice::ReadOnly))
            made.key = QSslKey(&keyFile, QSsl::Ec);
        return made;
    }
};

// An https server on 127.0.0.1 with the throw-away certificate. Each request
// is answered with the raw bytes the test's function returns for its path,
// and the connection is then closed; no bytes (nullopt) leaves the request
// unanswered for as long as the server lives.
class TlsTestServer {
public:
    using Respond = std::function<std::optional<QByteArray>(const QByteArray& path)>;

    TlsTestServer()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(ThrowAwayCertificate::get().certificate);
        configuration.setPrivateKey(ThrowAwayCertificate::get().key);
        m_server.setSslConfiguration(configuration);
        // QSslServer queues a connection once its handshake is done, so accept() gets sockets that
        // are already encrypted.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] { accept(); });
        // Port 0 lets the system pick a free one, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening() && !ThrowAwayCertificate::get().key.isNull(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    const QList<QByteArray>& requestedPaths() const { return m_paths; }

    Respond respond;

    // A complete answer with status 200 and the body.
    static QByteArray ok(const QByteArray& body, bool declareLength = true)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        // Without the length, the end of the body is marked only by the closing of the connection.
        if (declareLength)
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return head + "\r\n" + body;
    }
    static QByteArray redirect(const QString& location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location.toUtf8() +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    static QByteArray status(const QByteArray& line)
    {
        return "HTTP/1.1 " + line + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket* connection = m_server.nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(connection);
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { read(socket); });
            QObject::connect(socket, &QSslSocket::disconnected, socket, [this, socket] {
                // Removed before the socket is deleted, so the map keeps no key to a dead socket.
                m_requests.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QSslSocket* socket)
    {
        // Creates an empty entry for the first bytes. A request may arrive in pieces, which add up
        // here until the blank line that ends the headers.
        QByteArray& request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /feed.json HTTP/1.1" split at the spaces has the path at index 1; value() gives an
        // empty path if there is none.
        const QByteArray path = request.split(' ').value(1);
        m_paths.append(path);
        request.clear();
        const std::optional<QByteArray> answer = respond ? respond(path) : std::nullopt;
        // The path has been recorded already, so a test can wait for a request that gets no
        // answer.
        if (!answer)
            return;
        socket->write(*answer);
        // Closes only after the bytes just written have gone out.
        socket->disconnectFromHost();
    }

    QHash<QSslSocket*, QByteArray> m_requests;
    QList<QByteArray> m_paths;
    // Last, so that its connections, closed as it goes, find the rest.
    QSslServer m_server;
};

} // namespace kelvra::test
