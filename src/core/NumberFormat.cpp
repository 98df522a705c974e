/*
 * Formats whole numbers for display and checks whether text reads as an amount; readsAsNumber and
 * isZeroAmount share one parser that takes a sign, grouped or plain digits, decimals and a
 * trailing percent sign.
 */
#include "core/NumberFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString formatWholeNumber(qint64 value, const QLocale& locale)
{
    QString digits = QString::number(value < 0 ? -value : value);
    const QString separator = locale.groupSeparator();
    // Separators go in from the right, every three digits: 1234567 becomes 1,234,567 with a comma
    // separator.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return value < 0 ? QStringLiteral("(%1)").arg(digits) : digits;
}

qint64 toWholeNumber(double value)
{
    constexpr double Limit = 999999999999999.0;
    // NaN becomes 0, and anything beyond fifteen nines is pinned to the limit before rounding, so
    // the cast stays in range.
    if (std::isnan(value))
        return 0;
    return qint64(std::round(std::clamp(value, -Limit, Limit)));
}

namespace {
bool parseAmount(const QString& text, double& value)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    static const QRegularExpression amount(QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?$"));
    if (t.isEmpty() || t == QLatin1String("+") || t == QLatin1String("-") || t == QLatin1String(".")
        || !amount.match(t).hasMatch())
        return false;
    t.remove(QLatin1Char(','));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}
} // namespace

bool readsAsNumber(const QString& text)
{
    double value = 0;
    return parseAmount(text, value);
}

bool isZeroAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    double value = 0;
    return parseAmount(text, value) && value == 0;
}
