/*
 * Checks the value that a recognition yields, made directly through its three factories for text,
 * code and nothing, so that no engine or image is involved. Each value is asked for the message it
 * would show, for the link it holds and whether it equals another. The kind a value was made with
 * counts in each of these answers, not just its string. Tables of cases drive the longer tests,
 * and a failing row prints its name or its payload.
 */
#include "app/Text/RecognizedContent.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

struct FeedbackCase {
    const char* name;
    QString text;
    QString feedback;
};

TEST(RecognizedContentTest, FeedbackOfTextShowsItsFirstLineCutToThirtyCharacters)
{
    // The 26 letters and four digits make exactly thirty characters, so the cases step from 29 to
    // 31 across the limit. At 31 the result is 29 characters and an ellipsis, thirty again.
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    const FeedbackCase cases[] = {
        {"one line", QStringLiteral("Hello world"), QStringLiteral("Copied “Hello world”")},
        {"two lines", QStringLiteral("first\nsecond"), QStringLiteral("Copied “first…”")},
        {"leading line feeds", QStringLiteral("\n\nabc"), QStringLiteral("Copied “abc…”")},
        {"other line breaks", QStringLiteral("\r\n\u2028one\u2029two"), QStringLiteral("Copied “one…”")},
        {"29 characters", thirty.left(29), QStringLiteral("Copied “") + thirty.left(29) + QStringLiteral("”")},
        {"30 characters", thirty, QStringLiteral("Copied “") + thirty + QStringLiteral("”")},
        {"31 characters", thirty + QStringLiteral("4"),
         QStringLiteral("Copied “") + thirty.left(29) + QStringLiteral("…”")},
        {"29th character a space", QStringLiteral("abcdefghijklmnopqrstuvwxyz01 3456"),
         QStringLiteral("Copied “abcdefghijklmnopqrstuvwxyz01…”")},
        {"line ending in an ellipsis", QStringLiteral("Loading…\nmore"), QStringLiteral("Copied “Loading…”")},
        {"characters as a reader counts them", QStringLiteral("e\u0301").repeated(31),
         QStringLiteral("Copied “") + QStringLiteral("e\u0301").repeated(29) + QStringLiteral("…”")},
        {"only line breaks", QStringLiteral("\n\n"), QStringLiteral("Copied “\n\n”")},
    };
    for (const FeedbackCase& c : cases)
        EXPECT_EQ(RecognizedContent::text(c.text).feedback(), c.feedback) << c.name;
}

TEST(RecognizedContentTest, FeedbackOfCodesAndNothing)
{
    // Both are codes: the wording turns on whether the payload is a web address.
    EXPECT_EQ(RecognizedContent::code(QStringLiteral("https://example.org")).feedback(), QStringLiteral("Copied link"));
    EXPECT_EQ(RecognizedContent::code(QStringLiteral("WIFI:S:home;;")).feedback(), QStringLiteral("Copied QR code"));
    EXPECT_EQ(RecognizedContent::nothing().feedback(), QStringLiteral("No text found"));
}

TEST(RecognizedContentTest, OnlyCodesWithAWebAddressAreLinks)
{
    // The line feed at the end is not part of the link, and a scheme in capitals still counts as a
    // web address.
    EXPECT_EQ(RecognizedContent::code(QStringLiteral("HTTPS://Example.org/path?q=1\n")).link(),
              QUrl(QStringLiteral("HTTPS://Example.org/path?q=1")));
    EXPECT_EQ(RecognizedContent::code(QStringLiteral(" http://example.org ")).link(),
              QUrl(QStringLiteral("http://example.org")));
    // Other schemes, a string without any scheme, a host with a space in it and a null string all
    // give no link.
    const QString notLinks[] = {
        QStringLiteral("ftp://example.org/file"), QStringLiteral("file:///etc/passwd"),
        QStringLiteral("javascript:alert(1)"),    QStringLiteral("plain text"),
        QStringLiteral("http://exa mple.org"),    QString(),
    };
    for (const QString& payload : notLinks)
        EXPECT_EQ(RecognizedContent::code(payload).link(), std::nullopt) << payload.toStdString();
    // The same address gives a link as a code but none as text.
    EXPECT_EQ(RecognizedContent::text(QStringLiteral("https://example.org")).link(), std::nullopt);
    EXPECT_EQ(RecognizedContent::nothing().link(), std::nullopt);
}

TEST(RecognizedContentTest, EqualWhenSameKindAndString)
{
    EXPECT_EQ(RecognizedContent::text(QStringLiteral("a")), RecognizedContent::text(QStringLiteral("a")));
    // The strings are equal here, so the kind alone makes the difference.
    EXPECT_NE(RecognizedContent::text(QStringLiteral("a")), RecognizedContent::code(QStringLiteral("a")));
    EXPECT_NE(RecognizedContent::text(QStringLiteral("a")), RecognizedContent::text(QStringLiteral("b")));
    EXPECT_EQ(RecognizedContent::nothing(), RecognizedContent::nothing());
}

} // namespace
