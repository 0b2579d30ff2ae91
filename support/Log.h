#pragma once

#include "support/LogFormat.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <unistd.h>

// The program's one place for diagnostics: four logging categories, one per
// area, and the timing lines of the "--timing" option.
//
// Log lines go through debug(), info() and error() with a format literal whose
// placeholders are checked while compiling, so outside text (a path, an
// error's description) is only ever an argument:
//     Log::error(Log::editor(), "save failed: %s", reason);
// Debug lines are off unless QT_LOGGING_RULES switches them on, e.g.
// "org.kelvra.Kelvra.capture.debug=true".
namespace kelvra::Log {

// The application's identifier, the common prefix of the four categories.
inline constexpr char subsystem[] = "org.kelvra.Kelvra";

// Start-up, history, files written for dragging.
const QLoggingCategory& app();
// Display snapshots and text recognition.
const QLoggingCategory& capture();
// Saving images.
const QLoggingCategory& editor();
// Global shortcut registration.
const QLoggingCategory& hotkey();

void write(const QLoggingCategory& category, QtMsgType level, const QString& message);

template <class... Args>
void debug(const QLoggingCategory& category, LogFormat<std::type_identity_t<Args>...> format, const Args&... args)
{
    if (category.isDebugEnabled())
        write(category, QtDebugMsg, renderLogMessage(format.text(), {logText(args)...}));
}

template <class... Args>
void info(const QLoggingCategory& category, LogFormat<std::type_identity_t<Args>...> format, const Args&... args)
{
    if (category.isInfoEnabled())
        write(category, QtInfoMsg, renderLogMessage(format.text(), {logText(args)...}));
}

template <class... Args>
void error(const QLoggingCategory& category, LogFormat<std::type_identity_t<Args>...> format, const Args&... args)
{
    if (category.isCriticalEnabled())
        write(category, QtCriticalMsg, renderLogMessage(format.text(), {logText(args)...}));
}

// True when the process was started with the exact argument "--timing", at
// any position (LaunchArguments::has). Decided once, on first use.
bool timingEnabled();

// One timing line: "[timing N] message\n", N the milliseconds since
// 1 January 2001 modulo 100000 (so it wraps every 100 seconds), as UTF-8.
QByteArray timingLine(std::int64_t millisecondsSince2001, QStringView message);
// Writes the timing line for now to the file in one write, so lines written
// from several threads never interleave. Failures are ignored.
void writeTimingLine(int fileDescriptor, QStringView message);

// Writes a timing line to standard error when timing is enabled. The message
// is a function producing the text; without "--timing" it is never called
// and the call costs one check of a flag.
template <class MessageFunction>
requires std::is_invocable_v<MessageFunction>
void timing(MessageFunction&& message)
{
    if (!timingEnabled())
        return;
    const QString text = QString(std::invoke(std::forward<MessageFunction>(message)));
    writeTimingLine(STDERR_FILENO, text);
}

} // namespace kelvra::Log
