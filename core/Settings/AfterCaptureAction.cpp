#include "AfterCaptureAction.h"

namespace kelvra {

QString rawValue(AfterCaptureAction action)
{
    switch (action) {
    case AfterCaptureAction::openEditor:
        return QStringLiteral("openEditor");
    case AfterCaptureAction::copyToClipboard:
        return QStringLiteral("copyToClipboard");
    case AfterCaptureAction::saveToFile:
        return QStringLiteral("saveToFile");
    case AfterCaptureAction::pinToScreen:
        return QStringLiteral("pinToScreen");
    case AfterCaptureAction::showThumbnail:
        return QStringLiteral("showThumbnail");
    }
    Q_UNREACHABLE();
    return QString();
}

QString title(AfterCaptureAction action)
{
    switch (action) {
    case AfterCaptureAction::openEditor:
        return QStringLiteral("Open editor");
    case AfterCaptureAction::copyToClipboard:
        return QStringLiteral("Copy to clipboard");
    case AfterCaptureAction::saveToFile:
        return QStringLiteral("Save to file");
    case AfterCaptureAction::pinToScreen:
        return QStringLiteral("Pin to screen");
    case AfterCaptureAction::showThumbnail:
        return QStringLiteral("Show floating thumbnail");
    }
    Q_UNREACHABLE();
    return QString();
}

std::optional<AfterCaptureAction> afterCaptureActionFromRawValue(QStringView raw)
{
    for (AfterCaptureAction action : allAfterCaptureActions)
        if (rawValue(action) == raw)
            return action;
    return std::nullopt;
}

} // namespace kelvra
