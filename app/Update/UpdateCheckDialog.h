#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvra {

// The small window of a check the user asked for: "Checking for Updates…"
// while the feed is read, then the result. A found update with an https
// download page gets a "Download" button that opens the page in the browser;
// the program itself downloads nothing.
//
// Closing it in any way (a button, Esc, the window's close box) ends it with
// QDialog::finished(); its owner then releases it.
class UpdateCheckDialog final : public QDialog {
    Q_OBJECT
public:
    using OpenPage = std::function<void(const QUrl& page)>;

    explicit UpdateCheckDialog(OpenPage openPage, QWidget* parent = nullptr);
    ~UpdateCheckDialog() override;

    void showChecking();
    void showUpToDate();
    void showAvailable(const QString& version, const std::optional<QUrl>& downloadPage);
    void showFailed();

    QString message() const;
    // The shown button with this title, if any.
    QPushButton* button(const QString& title) const;

private:
    void showResult(const QString& message);

    OpenPage m_openPage;
    QLabel* m_message = nullptr;
    QProgressBar* m_progress = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace kelvra
