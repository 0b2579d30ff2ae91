#pragma once

#include "app/Support/Lucide.h"

#include <QWidget>

namespace kelvra {

// One built-in icon in a square of `size` points, in the colour of its
// palette's foreground (callers colour an icon through its palette, as a
// label's text).
class LucideIcon final : public QWidget {
    Q_OBJECT

public:
    LucideIcon(Lucide icon, double size, QWidget* parent = nullptr);

    Lucide icon() const { return m_icon; }
    void setIcon(Lucide icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide m_icon;
    double m_size;
};

} // namespace kelvra
