#pragma once

#include "app/Editor/Palettes/PaletteControl.h"

#include <functional>

namespace kelvra {

// A hint text of the palette: 11 points, muted.
class SmallLabel final : public QWidget {
    Q_OBJECT

public:
    explicit SmallLabel(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// A text button on a capsule: 22 high with 11-point text and 10 of padding,
// or 28 high with 12-point text and 12 of padding when large; the track
// colour behind it, the hover colour while hovered (enabled only); the text
// muted when disabled.
class PillButton final : public PaletteControl {
    Q_OBJECT

public:
    PillButton(const QString& title, bool large, std::function<void()> action, QWidget* parent = nullptr);

    bool isLarge() const { return m_large; }
    double textSize() const { return m_large ? 12 : 11; }
    QSize sizeHint() const override;
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_large;
};

} // namespace kelvra
