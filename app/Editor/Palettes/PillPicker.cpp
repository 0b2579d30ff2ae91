/*
 * Builds and paints a segmented picker and a single on/off pill. Neither keeps the value it shows
 * as its own truth: a click writes through the binding, and refresh() then reads the binding back
 * and marks the pills from the answer. A value changed elsewhere therefore shows only after the
 * owner calls refresh().
 */
#include "app/Editor/Palettes/PillPicker.h"

#include "app/Support/Tooltip.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace kelvra {

namespace {

constexpr int pillSpacing = 2;
// Added above and below the pills, this makes the track 18 + 4 = 22 high, or 24 + 4 = 28 when
// large.
constexpr int trackInset = 2;

// One pill of a picker: its title or icon, filled when chosen, no hover.
class PickerPill final : public PaletteControl {
public:
    PickerPill(PillContent content, bool large, QWidget* parent)
        : PaletteControl(parent), m_content(std::move(content)), m_large(large)
    {
        // An icon pill draws no title, so its help text serves as the name for screen readers.
        setAccessibleName(m_content.icon ? m_content.help : m_content.title);
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        if (m_content.icon)
            return {28, 18};
        // Sized for the semibold face, so choosing it never moves a pill.
        const double padding = m_large ? 12 : 9;
        // The colour only fills a parameter here; a small title 40.3 wide gives 40.3 + 18 = 58.3,
        // so 59.
        const double width = label(m_content.title, textSize(), QFont::DemiBold, Qt::white).width();
        return {int(std::ceil(width + 2 * padding)), m_large ? 24 : 18};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = isSelected();
        if (chosen)
            painter.fillPath(capsule(QRectF(rect())), Palette::selected());
        const QColor color = chosen ? Palette::icon() : Palette::textMuted();
        if (m_content.icon) {
            // Divided by 2.0 to keep the half points: in a 28 by 18 pill the icon starts at 7.5,
            // 2.5.
            m_content.icon->image().paint(painter, QRectF((width() - 13) / 2.0, (height() - 13) / 2.0, 13, 13), color);
            return;
        }
        const AttributedText title =
            label(m_content.title, textSize(), chosen ? QFont::DemiBold : QFont::Normal, color);
        title.draw(painter, QPointF((width() - title.width()) / 2, (height() - title.height()) / 2));
    }

private:
    double textSize() const { return m_large ? 12 : 11; }

    PillContent m_content;
    bool m_large;
};

} // namespace

PillPickerView::PillPickerView(std::vector<PillContent> pills, bool large, const QStringList& keys,
                               IndexBinding binding, QWidget* parent)
    : QWidget(parent), m_binding(std::move(binding))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(trackInset, trackInset, trackInset, trackInset);
    row->setSpacing(pillSpacing);
    for (std::size_t i = 0; i < pills.size(); ++i) {
        // Both are copied out first, because the pill's content is moved away two lines below.
        const bool withTooltip = pills[i].icon.has_value();
        const QString help = pills[i].help;
        auto* pill = new PickerPill(std::move(pills[i]), large, this);
        if (withTooltip)
            tooltip(*pill, help, keys);
        // The index is captured by value, so each pill keeps its own. Reading the choice back
        // after writing it keeps the marks right even if the binding settles on another option, or
        // the tap flipped the pill's own check mark.
        connect(pill, &QAbstractButton::clicked, this, [this, i] {
            m_binding.choose(int(i));
            refresh();
        });
        row->addWidget(pill, 0, Qt::AlignVCenter);
        m_pills.push_back(pill);
    }
    // Only after the loop: the size comes from the layout, which has to hold all the pills.
    setFixedSize(sizeHint());
    refresh();
}

void PillPickerView::refresh()
{
    // Read once for the whole pass. With -1 no index matches and every pill is unchecked.
    const int chosen = chosenIndex();
    for (std::size_t i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setChecked(int(i) == chosen);
}

int PillPickerView::chosenIndex() const { return m_binding.chosen ? m_binding.chosen() : -1; }

QAbstractButton* PillPickerView::pill(int index) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index. With two pills,
    // -1 and 2 both give null.
    return index >= 0 && std::size_t(index) < m_pills.size() ? m_pills[std::size_t(index)] : nullptr;
}

void PillPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(PaletteControl::capsule(QRectF(rect())), Palette::track());
}

PillToggle::PillToggle(const QString& title, Binding<bool> isOn, QWidget* parent)
    : PaletteControl(parent), m_isOn(std::move(isOn))
{
    setText(title);
    setAccessibleName(title);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_isOn.set(!m_isOn.get());
        refresh();
    });
    refresh();
}

void PillToggle::refresh()
{
    // A binding without a reader counts as off.
    setSelected(m_isOn.get ? m_isOn.get() : false);
    update();
}

QSize PillToggle::sizeHint() const
{
    // Measured in semibold even while off, so the size fixed in the constructor fits both states.
    const double width = label(text(), 11, QFont::DemiBold, Qt::white).width();
    return {int(std::ceil(width + 20)), 22};
}

void PillToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isSelected();
    painter.fillPath(capsule(QRectF(rect())), on ? Palette::selected() : Palette::track());
    const AttributedText title =
        label(text(), 11, on ? QFont::DemiBold : QFont::Normal, on ? Palette::icon() : Palette::textMuted());
    title.draw(painter, QPointF((width() - title.width()) / 2, (height() - title.height()) / 2));
}

} // namespace kelvra
