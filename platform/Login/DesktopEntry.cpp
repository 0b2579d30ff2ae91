/*
 * Writes and reads the text of desktop entries: it quotes one argument for an Exec value, splits
 * such a value back into arguments, and collects the keys of the entry's own group. An Exec value
 * has two layers, argument quoting inside and string escapes outside. Writing quotes first and
 * escapes last; reading must undo them in the opposite order. parse() leaves its values escaped,
 * so an Exec value from it can go straight to parseExec().
 */
#include "platform/Login/DesktopEntry.h"

#include <QStringView>

#include <algorithm>

namespace kelvra::DesktopEntry {

namespace {

bool isReserved(QChar c)
{
    // The percent sign is absent because doubling it is enough: 100% becomes 100%% without quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

// The escapes of every string value, applied after the Exec quoting.
QString escapeStringLayer(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Also accepts \s, which escapeStringLayer() never writes. An unknown escape or a lone backslash
// at the end invalidates the whole value.
std::optional<QString> unescapeStringLayer(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case '\\': out += u'\\'; break;
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

} // namespace

QString quoteExecArgument(const QString& argument)
{
    QString quoted;
    // An empty argument is written as "", since parseExec() would otherwise see nothing there and
    // drop it.
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), isReserved);
    if (needsQuotes)
        quoted += u'"';
    for (const QChar c : argument) {
        if (c == u'%')
            quoted += QLatin1String("%%");
        else if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            quoted += QLatin1Char('\\'), quoted += c;
        else
            quoted += c;
    }
    if (needsQuotes)
        quoted += u'"';
    // Doubles the backslashes the quoting added: a$b becomes "a\$b", then "a\\$b". One backslash
    // in the argument ends up as four.
    return escapeStringLayer(quoted);
}

std::optional<QStringList> parseExec(const QString& value)
{
    const std::optional<QString> line = unescapeStringLayer(value);
    if (!line)
        return std::nullopt;
    QStringList arguments;
    QString current;
    // Kept apart from current being empty, so that "" yields an argument while a run of blanks
    // yields none.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line->size(); ++i) {
        const QChar c = line->at(i);
        if (quoted) {
            if (c == u'"') {
                quoted = false;
            } else if (c == u'\\') {
                if (++i == line->size())
                    return std::nullopt;
                current += line->at(i);
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t') {
            if (inArgument)
                arguments += current;
            current.clear();
            inArgument = false;
            continue;
        } else if (c == u'"') {
            // Quotes may open in mid-argument: a"b c"d is the single argument ab cd.
            quoted = true;
        } else {
            current += c;
        }
        inArgument = true;
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments += current;
    // Other percent codes, such as %u, stay as they are.
    for (QString& argument : arguments)
        argument.replace(QLatin1String("%%"), QLatin1String("%"));
    return arguments;
}

std::optional<QHash<QString, QString>> parse(const QByteArray& text)
{
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString& rawLine : QString::fromUtf8(text).split(u'\n')) {
        // Trimming also removes the carriage return of a CRLF line end.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // The entry's own group must come first; later groups (actions)
            // are not ours to read.
            if (inEntry)
                break;
            if (line != QLatin1String("[Desktop Entry]"))
                return std::nullopt;
            inEntry = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Rejects a line before the group header, one without an equals sign, and one with an
        // empty key.
        if (!inEntry || equals <= 0)
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        if (keys.contains(key))
            return std::nullopt;
        // Only the first equals sign divides, so later ones stay in the value.
        keys.insert(key, line.mid(equals + 1).trimmed());
    }
    // Text that is empty or holds only blank lines and comments ends here.
    if (!inEntry)
        return std::nullopt;
    return keys;
}

} // namespace kelvra::DesktopEntry
