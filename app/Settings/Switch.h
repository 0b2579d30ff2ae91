#pragma once

#include <QAbstractButton>

namespace kelvra {

// An on/off switch: a capsule track, in the accent colour when on, with a
// white knob. Checkable; toggled() reports each change of state, whether a
// click or setChecked made it.
class Switch final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Size { regular, small };

    explicit Switch(Size size = Size::regular, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Size m_size;
};

} // namespace kelvra
