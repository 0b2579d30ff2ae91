#include "support/Log.h"

#include "support/LaunchArguments.h"

#include <cerrno>
#include <chrono>

namespace kelvra::Log {

namespace {

// A category named subsystem + "." + area. Debug lines stay off unless
// switched on, as the platform loggers keep them. The name lives beside the
// category because QLoggingCategory keeps only its pointer.
struct NamedCategory {
    explicit NamedCategory(const char* area)
        : name(QByteArray(subsystem) + '.' + area), category(name.constData(), QtInfoMsg)
    {
    }
    const QByteArray name;
    const QLoggingCategory category;
};

// Milliseconds from 1970 to 1 January 2001, the reference date of the stamps.
// It is a multiple of 100000, so the stamp also equals Unix milliseconds
// modulo 100000.
constexpr std::int64_t referenceDateMilliseconds = 978'307'200'000;
constexpr std::int64_t stampModulus = 100'000;

} // namespace

// Function-local statics: created once, on first use, thread-safely, and
// kept for the life of the process.
const QLoggingCategory& app()
{
    static const NamedCategory named("app");
    return named.category;
}

const QLoggingCategory& capture()
{
    static const NamedCategory named("capture");
    return named.category;
}

const QLoggingCategory& editor()
{
    static const NamedCategory named("editor");
    return named.category;
}

const QLoggingCategory& hotkey()
{
    static const NamedCategory named("hotkey");
    return named.category;
}

void write(const QLoggingCategory& category, QtMsgType level, const QString& message)
{
    QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
    switch (level) {
    case QtDebugMsg:
        logger.debug(category).noquote() << message;
        break;
    case QtInfoMsg:
        logger.info(category).noquote() << message;
        break;
    case QtWarningMsg:
        logger.warning(category).noquote() << message;
        break;
    case QtCriticalMsg:
    case QtFatalMsg: // never aborts the program: written as an error
        logger.critical(category).noquote() << message;
        break;
    }
}

bool timingEnabled()
{
    static const bool enabled = LaunchArguments::process().has(u"--timing");
    return enabled;
}

QByteArray timingLine(std::int64_t millisecondsSince2001, QStringView message)
{
    std::int64_t stamp = millisecondsSince2001 % stampModulus;
    if (stamp < 0) // a clock set before 2001
        stamp += stampModulus;
    QByteArray line = "[timing " + QByteArray::number(static_cast<qlonglong>(stamp)) + "] ";
    line += message.toUtf8();
    line += '\n';
    return line;
}

void writeTimingLine(int fileDescriptor, QStringView message)
{
    using namespace std::chrono;
    // duration_cast truncates toward zero.
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const QByteArray line = timingLine(sinceEpoch - referenceDateMilliseconds, message);
    while (::write(fileDescriptor, line.constData(), static_cast<size_t>(line.size())) < 0 && errno == EINTR) {}
}

} // namespace kelvra::Log
