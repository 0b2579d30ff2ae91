#pragma once

#include <QLocale>

#include <clocale>
#include <string>

namespace kelvra::test {

// Switches the C library and Qt to German number formatting (a decimal
// comma) for one scope, to show that user-visible numbers ignore the locale.
// scripts/test installs the locale; active() is false when it is missing.
class GermanLocale {
public:
    GermanLocale()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_previous = previous ? previous : "C";
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        m_previousQt = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(m_previousQt);
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previous;
    QLocale m_previousQt;
    bool m_active = false;
};

} // namespace kelvra::test
