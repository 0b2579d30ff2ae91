#pragma once

#include <QString>

#include <optional>

namespace kelvra {

// The folder a thumbnail card's picture is written into when it is dragged
// out as a file: "KelvraDrag" in the user's runtime folder, else in the
// user's cache folder. It is this user's alone (mode 0700): a folder there
// that another user made, that others may enter, or a link planted in its
// place is refused, and nothing is written into or removed from it.
class DragFolder final {
public:
    static constexpr const char* name = "KelvraDrag";

    // The program's drag folder.
    static DragFolder standard();
    // A drag folder at `path` (tests use a temporary one).
    explicit DragFolder(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // The folder, made (mode 0700, with its parents) when missing, once it
    // is known to be private; none (and one log line) otherwise.
    [[nodiscard]] std::optional<QString> ensure() const;

    // Removes what the folder holds, never following a link: a link in it
    // goes, not what it points at. Nothing happens to a folder that is not
    // private, or a missing one. Called once by the instance that owns the
    // drag files, when it starts.
    void clear() const;

private:
    QString m_path;
};

} // namespace kelvra
