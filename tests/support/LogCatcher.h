#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace kelvra::test {

struct LoggedLine {
    QtMsgType type;
    QString category;
    QString message;
};

// Collects what reaches Qt's message handler while it lives.
class LogCatcher {
public:
    LogCatcher() { s_lines.clear(), m_previous = qInstallMessageHandler(&LogCatcher::handle); }
    ~LogCatcher() { qInstallMessageHandler(m_previous); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;
    const std::vector<LoggedLine>& lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        s_lines.push_back({type, QString::fromUtf8(context.category), message});
    }
    static inline std::vector<LoggedLine> s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace kelvra::test
