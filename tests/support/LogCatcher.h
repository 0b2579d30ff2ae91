#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace kelvra::test {

struct LoggedLine {
    QtMsgType type;
    QString category;
    QString message;
};

// Collects what reaches Qt's message handler while it lives, from any thread
// (the settings writer logs from its own).
class LogCatcher {
public:
    LogCatcher()
    {
        const std::lock_guard lock(s_mutex);
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCatcher::handle);
    }
    ~LogCatcher() { qInstallMessageHandler(m_previous); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;

    // The lines caught so far.
    std::vector<LoggedLine> lines() const
    {
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        const std::lock_guard lock(s_mutex);
        s_lines.push_back({type, QString::fromUtf8(context.category), message});
    }
    static inline std::mutex s_mutex;
    static inline std::vector<LoggedLine> s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace kelvra::test
