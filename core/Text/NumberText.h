#pragma once

#include <QString>

#include <string>

// Numbers in texts the user sees, formatted without the locale: a Qt
// program sets the C locale from the environment, and a German one would
// turn "12.5" into "12,5" under printf.
namespace kelvra::NumberText {

// value with exactly `decimals` digits after the point, rounded half to even
// on the binary value as printf does ("%.2f"). Non-finite values give "nan",
// "inf" or "-inf".
std::string fixed(double value, int decimals);
QString fixedQ(double value, int decimals);

// The shortest text that reads back to the same double ("0.1", "12", "1e+20").
std::string shortest(double value);

std::string integer(long long value);

} // namespace kelvra::NumberText
