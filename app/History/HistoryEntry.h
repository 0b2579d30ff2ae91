#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace kelvra {

// One kept capture as the status menu shows it.
struct HistoryEntry {
    QUrl url;      // the PNG file
    QString title; // the capture date for display
    // The capture stretched to 48 x 32 points (its device pixel ratio gives
    // the pixels per point); absent when the file cannot be read as an image.
    std::optional<QImage> thumbnail;
    double scale = 2;
};

} // namespace kelvra
