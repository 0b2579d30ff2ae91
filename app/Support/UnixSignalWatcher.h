#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelvra {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so the
// program quits through its event loop (the tray icon is removed, settings
// are flushed). The handler only writes one byte to a pipe: the one thing a
// signal handler may safely do.
class UnixSignalWatcher final : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kelvra
