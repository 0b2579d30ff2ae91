#pragma once

#include "app/Editor/Palettes/PaletteControl.h"
#include "app/Support/Lucide.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace kelvra {

// An icon button of the palette's toolbar and property rows: 30 × 28, the
// icon at 15 on a capsule that is filled when selected (hovered or not) or,
// when enabled, while hovered. The icon is muted when disabled, else in the
// tint when given. Its tooltip shows the help text with the key caps; its
// accessible name is the help text.
class IconButton final : public PaletteControl {
    Q_OBJECT

public:
    IconButton(Lucide icon, const QString& help, const QStringList& keys, std::function<void()> action,
               QWidget* parent = nullptr);

    void setIcon(Lucide icon);
    void setTint(std::optional<QColor> tint);
    QSize sizeHint() const override { return {30, 28}; }

    // What is drawn now; for tests.
    QColor fillColor() const;
    QColor iconColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide m_icon;
    std::optional<QColor> m_tint;
};

// The empty gap between two groups of buttons inside one bar: 8 × 1.
class GroupGap final : public QWidget {
public:
    explicit GroupGap(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(8, 1); }
};

} // namespace kelvra
