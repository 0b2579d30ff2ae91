#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace kelvra {

// The progress of a running scrolling capture, as its panel shows it, and
// what the panel's buttons do. Each setter notifies only when the value
// really changes.
class ScrollCaptureModel final : public QObject {
    Q_OBJECT

public:
    enum class Phase {
        waiting, // nothing stitched beyond the first frame yet
        growing, // new rows are being added
        lost,    // the last frame did not match the one before: scrolled too fast
        full,    // the maximum length is reached
    };

    explicit ScrollCaptureModel(QObject* parent = nullptr) : QObject(parent) {}

    Phase phase() const { return m_phase; }
    void setPhase(Phase phase);
    // The stitched height in points.
    std::int64_t height() const { return m_height; }
    void setHeight(std::int64_t height);

    // What the panel says: what to do, or while growing the height in the
    // default locale's grouping followed by " pt".
    QString status() const;

    // What the panel's Done and Cancel buttons run.
    std::function<void()> done = [] {};
    std::function<void()> cancel = [] {};

signals:
    void phaseChanged();
    void heightChanged();

private:
    Phase m_phase = Phase::waiting;
    std::int64_t m_height = 0;
};

// The phase's name, for the log.
const char* name(ScrollCaptureModel::Phase phase);

} // namespace kelvra
