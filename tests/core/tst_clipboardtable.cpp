#include "core/ClipboardTable.h"

#include <QtTest>

using Table = QVector<QStringList>;
Q_DECLARE_METATYPE(Table)

class TestClipboardTable : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Table>("rows");
        QTest::newRow("empty") << "" << Table{};
        QTest::newRow("one cell") << "abc" << Table{ { "abc" } };
        QTest::newRow("one cell, trailing break") << "abc\r\n" << Table{ { "abc" } };
        QTest::newRow("tabs") << "a\tb\tc" << Table{ { "a", "b", "c" } };
        QTest::newRow("empty cells") << "\ta\t\t" << Table{ { "", "a", "", "" } };
        QTest::newRow("crlf lines") << "a\tb\r\nc\td\r\n" << Table{ { "a", "b" }, { "c", "d" } };
        QTest::newRow("lf lines") << "a\tb\nc\td\n" << Table{ { "a", "b" }, { "c", "d" } };
        QTest::newRow("lone cr lines") << "a\rb\r" << Table{ { "a" }, { "b" } };
        QTest::newRow("no trailing break") << "a\nb" << Table{ { "a" }, { "b" } };
        QTest::newRow("only one trailing break ignored") << "a\n\n" << Table{ { "a" }, { "" } };
        QTest::newRow("blank line inside") << "a\r\n\r\nb\r\n" << Table{ { "a" }, { "" }, { "b" } };
        QTest::newRow("ragged rows") << "a\tb\tc\r\nd\r\n" << Table{ { "a", "b", "c" }, { "d" } };
        QTest::newRow("quoted tab") << "\"a\tb\"\tc" << Table{ { "a\tb", "c" } };
        QTest::newRow("quoted line breaks") << "\"line1\nline2\"\tx\r\n\"p\r\nq\"\r\n"
                                            << Table{ { "line1\nline2", "x" }, { "p\r\nq" } };
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\"\t\"\"\"\"" << Table{ { "say \"hi\"", "\"" } };
        QTest::newRow("quote inside plain cell") << "5\" disk\tb" << Table{ { "5\" disk", "b" } };
        QTest::newRow("unterminated quote taken literally") << "\"abc\tdef" << Table{ { "\"abc", "def" } };
        QTest::newRow("empty quoted") << "\"\"\tb" << Table{ { "", "b" } };
        QTest::newRow("quoted word inside a cell")
            << QStringLiteral("\"先进个人\"奖\t100\r\n") << Table{ { QStringLiteral("\"先进个人\"奖"), "100" } };
        QTest::newRow("closing quote mid-cell") << "\"a\"b\"\tc" << Table{ { "\"a\"b\"", "c" } };
        QTest::newRow("unclosed quote swallows no row")
            << QStringLiteral("\"待核实\t100\r\n李四\t200\r\n王五\t\"先进\"奖\r\n")
            << Table{ { QStringLiteral("\"待核实"), "100" },
                      { QStringLiteral("李四"), "200" },
                      { QStringLiteral("王五"), QStringLiteral("\"先进\"奖") } };
        QTest::newRow("unclosed quote before a quoted cell") << "\"abc\t\"p\nq\"\r\n" << Table{ { "\"abc", "p\nq" } };
        QTest::newRow("chinese") << QStringLiteral("张三\t销售部\r\n李四\t财务部\r\n")
                                 << Table{ { QStringLiteral("张三"), QStringLiteral("销售部") },
                                           { QStringLiteral("李四"), QStringLiteral("财务部") } };
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Table, rows);
        QCOMPARE(parseClipboardTable(text), rows);
    }

    void formatRoundTrips_data()
    {
        QTest::addColumn<Table>("rows");
        QTest::newRow("one cell") << Table{ { "abc" } };
        QTest::newRow("block") << Table{ { "a", "b" }, { "", "d" } };
        QTest::newRow("special cells") << Table{ { "a\tb", "x\ny", "say \"hi\"" }, { "p\r\nq", "", "z" } };
        QTest::newRow("one special cell") << Table{ { "a\tb" } };
    }
    void formatRoundTrips()
    {
        QFETCH(Table, rows);
        QCOMPARE(parseClipboardTable(formatClipboardTable(rows)), rows);
    }

    void formatWritesSpreadsheetLines()
    {
        QCOMPARE(formatClipboardTable({ { "a", "b" }, { "c", "d" } }), QStringLiteral("a\tb\r\nc\td\r\n"));
        QCOMPARE(formatClipboardTable({ { "abc" } }), QStringLiteral("abc"));
    }
};

QTEST_APPLESS_MAIN(TestClipboardTable)
#include "tst_clipboardtable.moc"
