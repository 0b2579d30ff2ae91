#pragma once

#include "app/Support/CapsuleSurface.h"
#include "tools/KitPreview/PreviewSupport.h"

#include <QPainter>

namespace kelvra::preview {

// A toast-kind window showing only the capsule surface.
class CapsuleWindow final : public QWidget {
public:
    static constexpr QRectF capsule{24, 16, 240, 40};

    CapsuleWindow()
    {
        applyWindowKind(*this, WindowKind::toast);
        setGeometry(200, 200, 288, 88);
        shapeToSurface(*this, CapsuleSurface::path(capsule));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        CapsuleSurface::paint(painter, capsule);
    }
};

// The capsule over a blue desktop: cut to its shape without a compositor,
// blended with its shadow with one.
inline void writeCapsules(const QString& out)
{
    const QRect area(180, 180, 328, 128);
    const auto blue = backdropWindow(QColor(40, 120, 200), area);
    {
        CapsuleWindow window;
        showAndWait(window);
        write(magnified(screenshot(area), 2), out, QStringLiteral("capsule-without-compositor.png"));
    }
    {
        const Compositor compositor;
        CapsuleWindow window;
        showAndWait(window);
        settle(300);
        write(magnified(screenshot(area), 2), out, QStringLiteral("capsule-with-compositor.png"));
    }
}

} // namespace kelvra::preview
