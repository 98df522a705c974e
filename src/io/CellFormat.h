#pragma once

#include <QString>

// A spreadsheet number format as far as an import needs it: the common ones give the text the cell
// shows; dates read as yyyy-MM-dd; anything else gives the shortest decimal that is the stored value.
class CellFormat
{
public:
    enum Kind
    {
        General,
        Fixed, // 0, 0.00, #,##0, #,##0.00, 0%, 0.00% and their kin
        DateTime, // dates, times, or both
        Other,
    };

    CellFormat() = default;
    // A built-in format id (0 to 163) or a format code; an empty code takes the built-in one.
    static CellFormat fromBuiltIn(int id);
    static CellFormat fromCode(const QString& code);

    Kind kind() const { return m_kind; }
    // The text the cell shows for `value`; date serials count from 1900 unless date1904.
    QString text(double value, bool date1904 = false) const;
    // The same for a value as the file stores it ("1234.5"); not a number: the stored text.
    QString text(QStringView stored, bool date1904 = false) const;

    // Excel's General: at most 15 significant digits, plain decimals unless very large or small.
    static QString generalText(double value);
    // The shortest decimal that reads back as exactly `value`, never in exponent form.
    static QString shortestText(double value);
    // `value` to `decimals` places, halves away from zero at 15 significant digits as Excel does.
    static QString fixedText(double value, int decimals, bool grouped);
    // A serial date as yyyy-MM-dd; hasTime adds HH:mm (and :ss when withSeconds); timeOnly gives the time.
    static QString dateText(double serial, bool date1904, bool hasDate, bool hasTime, bool withSeconds);

private:
    Kind m_kind = General;
    int m_decimals = 0;
    bool m_grouped = false;
    bool m_percent = false;
    bool m_hasDate = false;
    bool m_hasTime = false;
    bool m_seconds = false;
};
