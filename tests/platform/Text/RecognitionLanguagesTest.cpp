/*
 * Checks how preferred language tags are matched to supported ones, and how that choice becomes
 * the plus-separated list of trained data names for the engine. A table links the two kinds of
 * name.
 */
#include "platform/Text/RecognitionLanguages.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

struct ChoiceCase {
    const char* name;
    QStringList supported;
    QStringList preferred;
    QStringList chosen;
};

TEST(RecognitionLanguagesTest, ChoosesSupportedLanguagesInPreferenceOrderWithChineseFirst)
{
    const QStringList common{"en-US", "fr-FR", "de-DE", "zh-Hans", "zh-Hant"};
    // English is added at the end if it is supported and not yet chosen. So de-CH finds no exact
    // tag, falls back to de-DE, and en-GB gives en-US. In the sixth case en-US and en-GB both lead
    // to en-US, which is listed once.
    const ChoiceCase cases[] = {
        {"regions fall back to the base", common, {"de-CH", "en-GB"}, {"de-DE", "en-US"}},
        {"Chinese moves to the front", common, {"en-US", "zh-Hans-CN"}, {"zh-Hans", "en-US"}},
        {"a longer tag begins with a supported one", common, {"zh-Hant-TW"}, {"zh-Hant", "en-US"}},
        {"a bare base matches", common, {"fr"}, {"fr-FR", "en-US"}},
        {"no match adds nothing", common, {"xx-YY", "C"}, {"en-US"}},
        {"each language once", common, {"en-US", "en-GB", "de"}, {"en-US", "de-DE"}},
        {"English only when supported", {"de-DE"}, {"ja-JP"}, {}},
        {"nothing supported", {}, {"en-US"}, {}},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(RecognitionLanguages::choose(c.supported, c.preferred), c.chosen) << c.name;
}

TEST(RecognitionLanguagesTest, EngineLanguagesAreTheInstalledTrainedDataOfTheChoice)
{
    // osd stands for no language and is left out. zh-Hans-CN leads to chi_sim, which goes first
    // although English was preferred.
    EXPECT_EQ(RecognitionLanguages::engineLanguages({"osd", "eng", "chi_sim"}, {"en-US", "zh-Hans-CN"}),
              QStringLiteral("chi_sim+eng"));
    EXPECT_EQ(RecognitionLanguages::engineLanguages({"eng", "deu"}, {"de-CH"}), QStringLiteral("deu+eng"));
    EXPECT_EQ(RecognitionLanguages::engineLanguages({"eng", "deu"}, {"fr-FR"}), QStringLiteral("eng"));
    // Without usable trained data the result is an empty string, not a fallback to English.
    EXPECT_EQ(RecognitionLanguages::engineLanguages({"osd"}, {"en-US"}), QString());
    EXPECT_EQ(RecognitionLanguages::engineLanguages({}, {"en-US"}), QString());
}

TEST(RecognitionLanguagesTest, TableRelatesTrainedDataAndLanguages)
{
    EXPECT_EQ(RecognitionLanguages::languageOfTrainedData("chi_sim"), QStringLiteral("zh-Hans"));
    EXPECT_EQ(RecognitionLanguages::trainedDataOfLanguage("de-DE"), QStringLiteral("deu"));
    EXPECT_EQ(RecognitionLanguages::languageOfTrainedData("osd"), std::nullopt);
    // The table wants the full tag; matching a bare base such as "de" is left to choose.
    EXPECT_EQ(RecognitionLanguages::trainedDataOfLanguage("de"), std::nullopt);
}

} // namespace
