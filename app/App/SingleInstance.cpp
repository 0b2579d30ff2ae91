/*
 * Decides at start-up which process is the first on a display. claim() tries handOver() as a
 * client and becomes the server only if that fails. From then on acceptPeers() reads each peer's
 * message and calls onReopen for the right one, until release() closes the server and frees the
 * path.
 */
#include "app/App/SingleInstance.h"

#include "app/Support/Scheduler.h"
#include "support/Log.h"
#include "support/PrivateFolder.h"

#include <QLocalSocket>
#include <QPointer>

namespace kelvra {

namespace {

const QByteArray reopenMessage = QByteArrayLiteral("reopen\n");

// ":0.0" gives "0.0"; anything but letters, digits and dots becomes "_".
QString displayName()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.startsWith(u':'))
        display.remove(0, 1);
    // The result is part of a file name, so a slash must not survive: "host:10.0" gives
    // "host_10.0".
    for (QChar& c : display)
        if (!c.isLetterOrNumber() && c != u'.')
            c = u'_';
    return display.isEmpty() ? QStringLiteral("default") : display;
}

} // namespace

std::optional<QString> SingleInstance::defaultSocketPath()
{
    const std::optional<QString> folder = PrivateFolder::runtime();
    if (!folder)
        return std::nullopt;
    return *folder + QStringLiteral("/kelvra-") + displayName();
}

SingleInstance::SingleInstance(std::optional<QString> socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath))
{
    // Set before listen(), which applies it when it creates the socket: only the same user may
    // connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPeers);
}

SingleInstance::~SingleInstance() { release(); }

SingleInstance::Claim SingleInstance::claim()
{
    if (!m_path) {
        Log::error(Log::app(), "single instance: no private folder for the socket");
        return Claim::failed;
    }
    // Must come before removeServer(), which would otherwise take the path away from a running
    // instance.
    if (handOver())
        return Claim::handedOver;
    // Nobody answers: whatever is left at the path is an instance's that
    // was killed.
    QLocalServer::removeServer(*m_path);
    if (!m_server.listen(*m_path)) {
        Log::error(Log::app(), "single instance: cannot listen at %s: %s", *m_path, m_server.errorString());
        return Claim::failed;
    }
    return Claim::first;
}

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(*m_path);
    if (!socket.waitForConnected(peerTimeoutMilliseconds))
        return false;
    socket.write(reopenMessage);
    // True means the bytes were sent, not that the other instance has acted on them.
    const bool written = socket.waitForBytesWritten(peerTimeoutMilliseconds);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(peerTimeoutMilliseconds);
    return written;
}

void SingleInstance::release()
{
    // An instance that handed over also gets here through its destructor; without this check it
    // would remove the first instance's socket.
    if (!m_server.isListening())
        return;
    m_server.close();
    if (m_path)
        QLocalServer::removeServer(*m_path);
}

void SingleInstance::acceptPeers()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QLocalSocket* peer = m_server.nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QPointer<QLocalSocket> guarded(peer);
        // A peer that says nothing in time is dropped; nothing ever waits
        // for one.
        Scheduler::main().after(peerTimeoutMilliseconds / 1000.0, peer, [guarded] {
            if (guarded)
                guarded->abort();
        });
        connect(peer, &QLocalSocket::readyRead, this, [this, guarded] {
            if (!guarded)
                return;
            // Peeking leaves the bytes in place, so a message that comes in pieces is seen whole
            // next time. The message has 7 bytes and up to 8 are read: "reo" waits for more,
            // "no\n" is refused at once, and an eighth byte makes the comparison fail.
            const QByteArray said = guarded->peek(reopenMessage.size() + 1);
            if (said.size() < reopenMessage.size() && !said.contains('\n'))
                return; // more to come
            // Dropped before the callback runs; the disconnect also schedules the peer's deletion.
            guarded->abort();
            if (said == reopenMessage && onReopen)
                onReopen();
        });
    }
}

} // namespace kelvra
