#pragma once

#include "app/Editor/Palettes/PaletteControl.h"
#include "app/Support/Lucide.h"

#include <QBrush>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace kelvra {

// A round swatch of 22 points: a selection ring (1.5, label colour) when
// selected; the fill inset 3.5, growing to 2.5 while hovered unless
// selected (0.1 s, easing out); a 0.5 hairline on the fill's edge; an
// optional centre dot (inset 6.5) and an optional icon (9, muted) in front.
// It takes clicks only inside its circle.
class Swatch final : public PaletteControl {
    Q_OBJECT

public:
    static constexpr double side = 22;
    static constexpr double restingInset = 3.5;
    static constexpr double hoveredInset = 2.5;

    Swatch(QBrush fill, const QString& name, std::function<void()> action, QWidget* parent = nullptr);

    void setFill(QBrush fill);
    void setCenter(std::optional<QColor> center);
    void setIcon(std::optional<Lucide> icon);
    // The fill's inset now (it moves while the hover animation runs).
    double fillInset() const { return m_inset; }
    QSize sizeHint() const override { return {int(side), int(side)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void checkStateSet() override;

private:
    void animateInset();

    QBrush m_fill;
    std::optional<QColor> m_center;
    std::optional<Lucide> m_icon;
    double m_inset = restingInset;
    QVariantAnimation* m_animation;
};

} // namespace kelvra
