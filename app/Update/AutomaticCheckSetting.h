#pragma once

#include <QString>

namespace kelvra {

// Whether the updater looks for updates on its own. The updater keeps this
// choice itself, in a small file of its own in the config folder
// ("updates.json": {"checksAutomatically": true}), apart from the program's
// settings file, whose keys it is not part of.
//
// A missing file reads as on. A damaged one also reads as on, with one log
// line, and is replaced at the next write. Writes replace the file in one
// step; a failed write is logged and the choice holds for this session.
class AutomaticCheckSetting {
public:
    explicit AutomaticCheckSetting(QString path) : m_path(std::move(path)) {}

    // $XDG_CONFIG_HOME/kelvra/updates.json (~/.config when unset).
    static QString standardPath();

    const QString& path() const { return m_path; }
    bool read() const;
    // False when the file could not be written.
    bool write(bool on) const;

private:
    QString m_path;
};

} // namespace kelvra
