#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The few pieces of the freedesktop Desktop Entry format that the login item
// writes and reads back.
namespace kelvra::DesktopEntry {

// One argument as it is written after "Exec=": quoted when it holds a
// reserved character, with " ` $ and backslash escaped inside the quotes,
// every % doubled, and then the string layer's escapes on top (a backslash
// doubled once more, line feeds, tabs and returns as \n, \t, \r). So any
// path, with spaces, quotes, % or $ in it, starts the right program.
QString quoteExecArgument(const QString& argument);

// The arguments of an "Exec=" value as written in the file: the reverse of
// quoteExecArgument for each argument. Nothing for an unterminated quote or
// a dangling escape.
std::optional<QStringList> parseExec(const QString& value);

// The keys of the "[Desktop Entry]" group, values as written (string escapes
// left in). Nothing when the text is no desktop entry: no such group first, a
// line inside it that is neither a comment, blank, nor key=value, or a key
// given twice.
std::optional<QHash<QString, QString>> parse(const QByteArray& text);

} // namespace kelvra::DesktopEntry
