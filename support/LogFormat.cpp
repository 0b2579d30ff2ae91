/*
 * Fills the placeholders of a checked log format with texts already made from the arguments, so
 * the kind letter no longer matters here.
 */
#include "support/LogFormat.h"

#include "core/Text/NumberText.h"

namespace kelvra {

void logFormatDoesNotMatchItsArguments() {}

QString logText(long long value) { return QString::number(value); }
QString logText(unsigned long long value) { return QString::number(value); }
QString logText(double value) { return NumberText::fixedQ(value, 6); }

QString renderLogMessage(const char* format, std::initializer_list<QString> texts)
{
    QByteArray literal;
    QString message;
    auto next = texts.begin();
    // Literal bytes are decoded a run at a time, as one UTF-8 character may span several.
    const auto flushLiteral = [&] {
        message += QString::fromUtf8(literal);
        literal.clear();
    };
    for (const char* c = format; *c != '\0'; ++c) {
        if (*c != '%') {
            literal += *c;
            continue;
        }
        ++c;
        if (*c == '%') {
            literal += '%';
            continue;
        }
        if (*c == 'l')
            ++c; // %ld
        if (*c == '\0')
            break; // the compile-time check rules this out
        flushLiteral();
        // A placeholder beyond the last text becomes nothing: "%d%%" gives "5%" with the text "5"
        // and "%" with none.
        if (next != texts.end())
            message += *next++;
    }
    flushLiteral();
    return message;
}

} // namespace kelvra
