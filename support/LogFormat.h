#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace kelvra {

// What a placeholder of a log format stands for: %s a text, %d, %u and %ld an
// integer, %f a floating-point number ("%%" is a percent sign).
enum class LogArgKind { text, integer, real };

template <class T>
consteval LogArgKind logArgKind()
{
    using Value = std::decay_t<T>;
    static_assert(!std::is_same_v<Value, bool>, "log a bool as a text, not a number");
    if constexpr (std::is_integral_v<Value>) {
        return LogArgKind::integer;
    } else if constexpr (std::is_floating_point_v<Value>) {
        return LogArgKind::real;
    } else {
        static_assert(std::is_convertible_v<const Value&, QStringView> || std::is_same_v<Value, QLatin1StringView> ||
                          std::is_same_v<Value, QByteArray> || std::is_same_v<Value, std::string> ||
                          std::is_same_v<Value, const char*> || std::is_same_v<Value, char*>,
                      "a log argument is a text, an integer or a floating-point number");
        return LogArgKind::text;
    }
}

// Reached only when a format does not fit its arguments; being no constant
// expression, it turns the mistake into a compile error at the call site.
void logFormatDoesNotMatchItsArguments();

// A log format string, checked while compiling: it has to be a string literal
// (so a path or an error text can never become a format) and its placeholders
// have to match the arguments in number and kind.
template <class... Args>
class LogFormat {
public:
    template <std::size_t N>
    consteval LogFormat(const char (&format)[N]) : m_text(format)
    {
        constexpr LogArgKind expected[] = {logArgKind<Args>()..., LogArgKind::text};
        std::size_t used = 0;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (format[i] != '%')
                continue;
            ++i;
            LogArgKind kind = LogArgKind::text;
            if (format[i] == '%')
                continue;
            if (format[i] == 's')
                kind = LogArgKind::text;
            else if (format[i] == 'd' || format[i] == 'u')
                kind = LogArgKind::integer;
            else if (format[i] == 'l' && format[i + 1] == 'd')
                kind = (++i, LogArgKind::integer);
            else if (format[i] == 'f')
                kind = LogArgKind::real;
            else
                logFormatDoesNotMatchItsArguments();
            if (used >= sizeof...(Args) || expected[used] != kind)
                logFormatDoesNotMatchItsArguments();
            ++used;
        }
        if (used != sizeof...(Args))
            logFormatDoesNotMatchItsArguments();
    }

    const char* text() const { return m_text; }

private:
    const char* m_text;
};

// The text that stands in for one placeholder. Numbers are written without
// the locale; %f keeps printf's six decimals.
inline QString logText(QStringView text) { return text.toString(); }
inline QString logText(QLatin1StringView text) { return QString(text); }
inline QString logText(const QByteArray& utf8) { return QString::fromUtf8(utf8); }
inline QString logText(const std::string& utf8) { return QString::fromStdString(utf8); }
inline QString logText(const char* utf8) { return QString::fromUtf8(utf8); }
QString logText(long long value);
QString logText(unsigned long long value);
QString logText(double value);

template <class T>
requires std::is_integral_v<T> QString logText(T value)
{
    if constexpr (std::is_signed_v<T>)
        return logText(static_cast<long long>(value));
    else
        return logText(static_cast<unsigned long long>(value));
}

// The format with each placeholder replaced, in order, by the given texts.
// The texts are inserted as they are: a "%" inside them stays a "%".
QString renderLogMessage(const char* format, std::initializer_list<QString> texts);

} // namespace kelvra
