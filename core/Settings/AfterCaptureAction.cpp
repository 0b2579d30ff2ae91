/*
 * Maps each after-capture action to its stored text and its title through one switch, and finds an
 * action from stored text by comparing it with each case's raw value in turn, so both directions
 * share the same strings.
 */
#include "core/Settings/AfterCaptureAction.h"

#include "core/Settings/RawValue.h"

namespace kelvra {

namespace {

CaseTexts texts(AfterCaptureAction action)
{
    switch (action) {
    case AfterCaptureAction::openEditor:
        return {"openEditor", "Open editor"};
    case AfterCaptureAction::copyToClipboard:
        return {"copyToClipboard", "Copy to clipboard"};
    case AfterCaptureAction::saveToFile:
        return {"saveToFile", "Save to file"};
    case AfterCaptureAction::pinToScreen:
        return {"pinToScreen", "Pin to screen"};
    case AfterCaptureAction::showThumbnail:
        return {"showThumbnail", "Show floating thumbnail"};
    }
    // Reached just for a value outside the enumeration; both texts are then empty.
    return {};
}

} // namespace

QString rawValue(AfterCaptureAction action) { return QString::fromLatin1(texts(action).rawValue); }

QString title(AfterCaptureAction action) { return QString::fromLatin1(texts(action).title); }

std::optional<AfterCaptureAction> afterCaptureActionFromRawValue(QStringView raw)
{
    return caseWithRawValue<AfterCaptureAction>(allAfterCaptureActions, raw);
}

} // namespace kelvra
