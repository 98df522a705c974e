/*
 * Checks how CellFormat turns a stored spreadsheet number into the text a cell shows, with the
 * format built either from a number-format code or from a built-in format id. Each data row gives
 * a code, a value and the expected text. The text slot runs each row through two overloads: the
 * double itself, then the shortest decimal text that reads back as that double, and both must give
 * the same text. A separate slot covers the second argument of text, which switches to the 1904
 * date system.
 */
#include "io/CellFormat.h"

#include <QtTest>

class TestCellFormat : public QObject
{
    Q_OBJECT
private slots:
    // What a cell shows for a stored number; codes as Excel, WPS and LibreOffice write them.
    void text_data()
    {
        // code is the number-format string as a workbook stores it, value is the cell's number and
        // shown is the text expected on screen.
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("General") << "General" << 1234.5 << "1234.5";
        // 0.1 + 0.2 is not exactly 0.3 in binary, so General must round the noise away; the last
        // row shows the same value keeping all 17 digits.
        QTest::newRow("General, binary noise") << "General" << 0.1 + 0.2 << "0.3";
        QTest::newRow("General, huge") << "General" << 1.5e20 << "1.5E+20";
        QTest::newRow("General, tiny") << "General" << 0.000012 << "0.000012";
        // Both 2.5 and -2.5 move away from zero, to 3 and -3, so rounding is not to the even
        // neighbour.
        QTest::newRow("0, half away from zero") << "0" << 2.5 << "3";
        QTest::newRow("0, negative half") << "0" << -2.5 << "-3";
        QTest::newRow("0.00") << "0.00" << 4800.256 << "4800.26";
        // The double nearest 1.005 lies slightly below it, yet the expected text is 1.01, the way
        // Excel shows it, not plain binary rounding.
        QTest::newRow("0.00, 1.005 as Excel shows it") << "0.00" << 1.005 << "1.01";
        QTest::newRow("0.00, carry") << "0.00" << 9.999 << "10.00";
        // -0.001 rounds to zero and must lose its sign, giving 0.00 rather than -0.00.
        QTest::newRow("0.00, negative zero") << "0.00" << -0.001 << "0.00";
        QTest::newRow("#,##0") << "#,##0" << 1234567.0 << "1,234,567";
        QTest::newRow("#,##0.00") << "#,##0.00" << -12345.678 << "-12,345.68";
        QTest::newRow("#,##0.00 under 1000") << "#,##0.00" << 0.5 << "0.50";
        QTest::newRow("0%") << "0%" << 0.075 << "8%";
        QTest::newRow("0.00%") << "0.00%" << 0.125 << "12.50%";
        // Only the first section applies to a positive value, and the _) padding adds no character
        // to the text.
        QTest::newRow("red negatives, second section ignored") << "#,##0.00_);[Red]\\(#,##0.00\\)" << 5.0 << "5.00";
        // Escaped and quoted literals, and the locale prefix below, all give the same yyyy-mm-dd
        // text, so dates are shown in one fixed form whatever the code spells.
        QTest::newRow("LibreOffice date") << "yyyy\\-mm\\-dd" << 43905.0 << "2020-03-15";
        QTest::newRow("Chinese date") << "yyyy\"年\"m\"月\"d\"日\";@" << 45443.0 << "2024-05-31";
        QTest::newRow("locale date") << "[$-804]yyyy/m/d" << 45443.0 << "2024-05-31";
        // .35416666666 of a day is 8.49999999998 hours, just short of 08:30, so the expected
        // 08:30:00 shows that time is rounded to the second, not cut.
        QTest::newRow("date and time") << "yyyy-mm-dd h:mm:ss" << 45443.35416666666 << "2024-05-31 08:30:00";
        // 0.75 of a day is 18 hours.
        QTest::newRow("time") << "h:mm" << 0.75 << "18:00";
        QTest::newRow("before the 1900 leap day") << "yyyy-mm-dd" << 59.0 << "1900-02-28";
        QTest::newRow("currency: the stored value") << "\"¥\"#,##0.00" << 1234.5 << "1234.5";
        // Neither currency nor scientific codes are applied: the text is the value's shortest
        // round-trip form, unlike General, which gives 0.3 for this same value.
        QTest::newRow("scientific: the stored value") << "0.00E+00" << 0.1 + 0.2 << "0.30000000000000004";
    }
    void text()
    {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // The double overload first; the string overload below must agree with it row for row.
        QCOMPARE(CellFormat::fromCode(code).text(value), shown);
        // As the file stores it: the shortest text that reads back as the value.
        const QString stored = QString::number(value, 'g', QLocale::FloatingPointShortest);
        QCOMPARE(CellFormat::fromCode(code).text(QStringView(stored)), shown);
    }

    void builtInFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 General") << 0 << 3000.0 << "3000";
        QTest::newRow("4 #,##0.00") << 4 << 1500.25 << "1,500.25";
        QTest::newRow("10 0.00%") << 10 << 0.5 << "50.00%";
        // Ids 14 and 31 both give the ISO date, and id 22 adds hours and minutes but no seconds.
        QTest::newRow("14 short date") << 14 << 45444.0 << "2024-06-01";
        QTest::newRow("31 Chinese date") << 31 << 45444.0 << "2024-06-01";
        QTest::newRow("22 date and time") << 22 << 45444.5 << "2024-06-01 12:00";
        // Id 49 is the text format, so the number comes out in its plain form.
        QTest::newRow("49 text") << 49 << 12.0 << "12";
    }
    void builtInFormats()
    {
        QFETCH(int, id);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(CellFormat::fromBuiltIn(id).text(value), shown);
    }

    // With the second argument true, serial 0 is the first day of 1904 instead of a day in 1900.
    void date1904() { QCOMPARE(CellFormat::fromBuiltIn(14).text(0, true), QStringLiteral("1904-01-01")); }
};

QTEST_GUILESS_MAIN(TestCellFormat)
#include "tst_cellformat.moc"
