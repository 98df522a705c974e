#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>

QString formatWholeNumber(qint64 value, const QLocale& locale)
{
    QString digits = QString::number(value < 0 ? -value : value);
    const QString separator = locale.groupSeparator();
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return value < 0 ? QStringLiteral("(%1)").arg(digits) : digits;
}

qint64 toWholeNumber(double value)
{
    constexpr double Limit = 999999999999999.0;
    if (std::isnan(value))
        return 0;
    return qint64(std::round(std::clamp(value, -Limit, Limit)));
}
