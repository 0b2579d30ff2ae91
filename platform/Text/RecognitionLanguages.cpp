/*
 * Turns the installed trained data and the user's preferences into the "+"-joined list the engine
 * loads. Installed names become language names through one table, choose matches and orders them,
 * and the same table maps the choice back. Nothing is kept between calls. Table order decides
 * which of several equal matches wins.
 */
#include "platform/Text/RecognitionLanguages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kelvra::RecognitionLanguages {

namespace {

struct Pair {
    const char* trainedData;
    const char* language;
};

// The languages a reading is offered in, in the order a supported list is
// built, each with the trained data that reads it.
constexpr std::array<Pair, 17> table{{
    {"eng", "en-US"},
    {"fra", "fr-FR"},
    {"ita", "it-IT"},
    {"deu", "de-DE"},
    {"spa", "es-ES"},
    {"por", "pt-BR"},
    {"chi_sim", "zh-Hans"},
    {"chi_tra", "zh-Hant"},
    {"kor", "ko-KR"},
    {"jpn", "ja-JP"},
    {"rus", "ru-RU"},
    {"ukr", "uk-UA"},
    {"tha", "th-TH"},
    {"vie", "vi-VN"},
    {"ara", "ar-SA"},
    {"nld", "nl-NL"},
    {"pol", "pl-PL"},
}};

// The full-name pass covers the whole list before the base is tried, so "zh-Hant-TW" finds
// "zh-Hant" even when "zh-Hans" is listed earlier; "en-GB" falls through to "en-US".
std::optional<QString> matchOf(const QString& candidate, const QStringList& supported)
{
    for (const QString& language : supported)
        if (candidate.startsWith(language))
            return language;
    const QString base = candidate.section(QLatin1Char('-'), 0, 0);
    for (const QString& language : supported)
        if (language.startsWith(base + QLatin1Char('-')) || language == base)
            return language;
    return std::nullopt;
}

} // namespace

QStringList choose(const QStringList& supported, const QStringList& preferred)
{
    QStringList candidates = preferred;
    candidates.append(QStringLiteral("en-US"));
    QStringList chosen;
    for (const QString& candidate : candidates) {
        const auto match = matchOf(candidate, supported);
        if (match && !chosen.contains(*match))
            chosen.append(*match);
    }
    // Stable, so preference order survives within both groups: en-US, zh-Hant, fr-FR becomes
    // zh-Hant, en-US, fr-FR.
    std::stable_partition(chosen.begin(), chosen.end(),
                          [](const QString& language) { return language.startsWith(QLatin1String("zh")); });
    return chosen;
}

std::optional<QString> languageOfTrainedData(const QString& trainedData)
{
    for (const Pair& pair : table)
        if (trainedData == QLatin1String(pair.trainedData))
            return QString::fromLatin1(pair.language);
    return std::nullopt;
}

std::optional<QString> trainedDataOfLanguage(const QString& language)
{
    for (const Pair& pair : table)
        if (language == QLatin1String(pair.language))
            return QString::fromLatin1(pair.trainedData);
    return std::nullopt;
}

QString engineLanguages(const QStringList& installedTrainedData, const QStringList& preferred)
{
    QStringList supported;
    // Walking the table, not the installed list, makes the result independent of installation
    // order and drops unknown names.
    for (const Pair& pair : table)
        if (installedTrainedData.contains(QLatin1String(pair.trainedData)))
            supported.append(QString::fromLatin1(pair.language));
    QStringList names;
    // With eng, deu and chi_sim installed, preferring de-AT then zh-CN gives "chi_sim+deu+eng".
    for (const QString& language : choose(supported, preferred))
        names.append(trainedDataOfLanguage(language).value_or(QString()));
    return names.join(QLatin1Char('+'));
}

} // namespace kelvra::RecognitionLanguages
