#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which languages text is read in. Languages are named in BCP 47 ("en-US",
// "zh-Hans"); the engine's trained data files have names of their own
// ("eng", "chi_sim"), related by one table.
namespace kelvra::RecognitionLanguages {

// The languages to read, from the user's preferred languages (most wanted
// first) and the supported ones: each preferred language, then "en-US", adds
// the first supported language it begins with or, failing that, the first
// that begins with its base (the part before the first "-") and a "-", or
// equals that base; each language once. Chinese languages go first, since
// the engine tries the first language first on every line. A preferred
// language without a match adds nothing.
QStringList choose(const QStringList& supported, const QStringList& preferred);

// The BCP 47 name of a trained-data name, and back; none for a name outside
// the table.
std::optional<QString> languageOfTrainedData(const QString& trainedData);
std::optional<QString> trainedDataOfLanguage(const QString& language);

// What the engine is given: the trained data of the languages chosen from
// the installed trained data (names, any order) for the preferred languages,
// joined by "+". Empty when none is installed that the table knows.
QString engineLanguages(const QStringList& installedTrainedData, const QStringList& preferred);

} // namespace kelvra::RecognitionLanguages
