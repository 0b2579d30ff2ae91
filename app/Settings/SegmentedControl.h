#pragma once

#include <QStringList>
#include <QWidget>

namespace kelvra {

// A row of segments of which one is chosen, as a settings picker in the
// segmented style. setCurrentIndex changes nothing but the display;
// activated() reports only a user's choice, so a refresh from the store
// never writes back.
class SegmentedControl final : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QStringList titles, QWidget* parent = nullptr);

    QStringList titles() const { return m_titles; }
    int currentIndex() const { return m_current; }
    // -1 chooses nothing.
    void setCurrentIndex(int index);
    // The segment's rectangle, for clicks in tests.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;

signals:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int segmentWidth() const;
    void choose(int index);

    QStringList m_titles;
    int m_current = -1;
};

} // namespace kelvra
