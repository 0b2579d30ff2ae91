#pragma once

#include "app/Editor/Palettes/Palette.h"
#include "app/Editor/Palettes/PaletteControl.h"
#include "app/Support/Lucide.h"

#include <QStringList>
#include <QWidget>

#include <cassert>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kelvra {

// One pill of a picker: a title, or an icon with a help text.
struct PillContent {
    QString title;
    std::optional<Lucide> icon;
    QString help;
};

// A segmented picker on a capsule track: one pill per option in a row, 2
// apart, with 2 of track around. The chosen pill has the selected fill and
// its text in semibold; a tap on a pill chooses it (again, when it is already
// chosen). It works on option indices: PillPicker<V> and IconPillPicker<V>
// below bind it to a value.
class PillPickerView : public QWidget {
    Q_OBJECT

public:
    // How the picker reads which option is chosen (-1: none) and chooses one.
    struct IndexBinding {
        std::function<int()> chosen;
        std::function<void(int)> choose;
    };

    PillPickerView(std::vector<PillContent> pills, bool large, const QStringList& keys, IndexBinding binding,
                   QWidget* parent = nullptr);

    // Reads the chosen option again (after the value changed elsewhere).
    void refresh();
    int chosenIndex() const;
    QAbstractButton* pill(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IndexBinding m_binding;
    std::vector<QAbstractButton*> m_pills;
};

// A picker of text options bound to a value.
template <class V>
class PillPicker final : public PillPickerView {
public:
    PillPicker(Binding<V> selection, std::vector<std::pair<V, QString>> options, bool large, QWidget* parent = nullptr)
        : PillPickerView(contents(options), large, {}, indexBinding(std::move(selection), values(options)), parent)
    {
    }

private:
    static std::vector<PillContent> contents(const std::vector<std::pair<V, QString>>& options)
    {
        std::vector<PillContent> pills;
        for (const auto& [value, title] : options)
            pills.push_back(PillContent{title, std::nullopt, title});
        return pills;
    }
    static std::vector<V> values(const std::vector<std::pair<V, QString>>& options)
    {
        std::vector<V> all;
        for (const auto& option : options)
            all.push_back(option.first);
        return all;
    }

public:
    // The index binding of a value binding over distinct option values.
    static IndexBinding indexBinding(Binding<V> selection, std::vector<V> values)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            for (std::size_t j = i + 1; j < values.size(); ++j)
                assert(!(values[i] == values[j]) && "a picker's option values must be distinct");
        return IndexBinding{[selection, values] {
                                const V current = selection.get();
                                for (std::size_t i = 0; i < values.size(); ++i)
                                    if (values[i] == current)
                                        return int(i);
                                return -1;
                            },
                            [selection, values](int index) { selection.set(values[std::size_t(index)]); }};
    }
};

// A picker of icon options (28 × 18 pills, icons at 13), each with its own
// tooltip of its help text and the shared key caps.
template <class V>
class IconPillPicker final : public PillPickerView {
public:
    struct Option {
        V value;
        Lucide icon;
        QString help;
    };

    IconPillPicker(Binding<V> selection, std::vector<Option> options, const QStringList& keys,
                   QWidget* parent = nullptr)
        : PillPickerView(contents(options), false, keys,
                         PillPicker<V>::indexBinding(std::move(selection), values(options)), parent)
    {
    }

private:
    static std::vector<PillContent> contents(const std::vector<Option>& options)
    {
        std::vector<PillContent> pills;
        for (const Option& option : options)
            pills.push_back(PillContent{QString(), option.icon, option.help});
        return pills;
    }
    static std::vector<V> values(const std::vector<Option>& options)
    {
        std::vector<V> all;
        for (const Option& option : options)
            all.push_back(option.value);
        return all;
    }
};

// An on/off text pill: 22 high, 10 of padding, 11 points, semibold and
// filled when on; a tap writes the negation of the value it reads.
class PillToggle final : public PaletteControl {
    Q_OBJECT

public:
    PillToggle(const QString& title, Binding<bool> isOn, QWidget* parent = nullptr);

    void refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Binding<bool> m_isOn;
};

} // namespace kelvra
