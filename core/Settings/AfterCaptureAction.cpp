#include "core/Settings/AfterCaptureAction.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

struct Texts {
    const char* rawValue;
    const char* title;
};

// In case order.
constexpr std::array<Texts, 5> texts{{
    {"openEditor", "Open editor"},
    {"copyToClipboard", "Copy to clipboard"},
    {"saveToFile", "Save to file"},
    {"pinToScreen", "Pin to screen"},
    {"showThumbnail", "Show floating thumbnail"},
}};
static_assert(texts.size() == allAfterCaptureActions.size());

const Texts& textsOf(AfterCaptureAction action) { return texts[static_cast<std::size_t>(action)]; }

} // namespace

QString rawValue(AfterCaptureAction action) { return QString::fromLatin1(textsOf(action).rawValue); }

QString title(AfterCaptureAction action) { return QString::fromLatin1(textsOf(action).title); }

std::optional<AfterCaptureAction> afterCaptureActionFromRawValue(QStringView raw)
{
    return caseWithRawValue<AfterCaptureAction>(allAfterCaptureActions, raw);
}

} // namespace kelvra
