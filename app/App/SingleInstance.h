#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace kelvra {

// One Kelvra per display. The first instance listens on a local socket; a
// second launch finds it there, asks it to "reopen" (it shows its settings,
// the way back in where no tray shows the icon) and exits. A socket left
// behind by a killed instance is taken over. Main thread only.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This is the first instance: it listens now.
        first,
        // Another instance runs and was asked to reopen: exit.
        handedOver,
        // Neither: no private folder for the socket, or it cannot listen.
        // The program runs without the guard.
        failed,
    };

    // A peer that sends nothing for this long is dropped.
    static constexpr int peerTimeoutMilliseconds = 1000;

    // The socket of this display: "kelvra-<display>" in the user's runtime
    // folder; none without a private folder.
    static std::optional<QString> defaultSocketPath();

    explicit SingleInstance(std::optional<QString> socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Called when a second launch asks this instance to reopen.
    std::function<void()> onReopen;

    Claim claim();
    // Stops listening and removes the socket, so that an instance started
    // now (a relaunch) becomes the first.
    void release();
    bool isListening() const { return m_server.isListening(); }

private:
    bool handOver();
    void acceptPeers();

    std::optional<QString> m_path;
    QLocalServer m_server;
};

} // namespace kelvra
