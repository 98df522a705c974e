/*
 * Tests splitting clipboard text into rows of cells. parseClipboardTable takes the whole text, and
 * ClipboardTableReader takes it in slices of a few characters; both must give the same rows.
 * readClipboardTable prefers the LibreOfficeTableMimeType data over plain text, and
 * formatClipboardTable output must parse back to the same rows.
 */
#include "core/ClipboardTable.h"

#include <QMimeData>
#include <QtTest>

#include <string_view>

using namespace std::literals;
using Table = QVector<QStringList>;
// The declaration lets Table be a QTest column and be fetched with QFETCH.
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
        // A lone CR ends a line just as LF or CRLF does.
        QTest::newRow("lone cr lines") << "a\rb\r" << Table{ { "a" }, { "b" } };
        QTest::newRow("no trailing break") << "a\nb" << Table{ { "a" }, { "b" } };
        // Only the final line break is ignored, so the blank line before it is a row with one
        // empty cell.
        QTest::newRow("only one trailing break ignored") << "a\n\n" << Table{ { "a" }, { "" } };
        QTest::newRow("blank line inside") << "a\r\n\r\nb\r\n" << Table{ { "a" }, { "" }, { "b" } };
        QTest::newRow("ragged rows") << "a\tb\tc\r\nd\r\n" << Table{ { "a", "b", "c" }, { "d" } };
        QTest::newRow("quoted tab") << "\"a\tb\"\tc" << Table{ { "a\tb", "c" } };
        QTest::newRow("quoted line breaks") << "\"line1\nline2\"\tx\r\n\"p\r\nq\"\r\n"
                                            << Table{ { "line1\nline2", "x" }, { "p\r\nq" } };
        // Inside quotes a doubled quote is one quote, so four quotes make a cell holding a single
        // quote.
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\"\t\"\"\"\"" << Table{ { "say \"hi\"", "\"" } };
        // A quote that does not open the cell is plain text.
        QTest::newRow("quote inside plain cell") << "5\" disk\tb" << Table{ { "5\" disk", "b" } };
        // With no closing quote, the opening quote stays as text and the tab still splits the
        // cells.
        QTest::newRow("unterminated quote taken literally") << "\"abc\tdef" << Table{ { "\"abc", "def" } };
        QTest::newRow("empty quoted") << "\"\"\tb" << Table{ { "", "b" } };
        QTest::newRow("quoted word inside a cell")
            << QStringLiteral("\"先进个人\"奖\t100\r\n") << Table{ { QStringLiteral("\"先进个人\"奖"), "100" } };
        // Text after a closing quote makes the whole cell literal, quotes included.
        QTest::newRow("closing quote mid-cell") << "\"a\"b\"\tc" << Table{ { "\"a\"b\"", "c" } };
        // An unclosed quote does not carry over to the next lines: each line stays its own row.
        QTest::newRow("unclosed quote swallows no row")
            << QStringLiteral("\"待核实\t100\r\n李四\t200\r\n王五\t\"先进\"奖\r\n")
            << Table{ { QStringLiteral("\"待核实"), "100" },
                      { QStringLiteral("李四"), "200" },
                      { QStringLiteral("王五"), QStringLiteral("\"先进\"奖") } };
        // After an unclosed first cell, the next cell's quotes still group "p\nq" into one cell.
        QTest::newRow("unclosed quote before a quoted cell") << "\"abc\t\"p\nq\"\r\n" << Table{ { "\"abc", "p\nq" } };
        QTest::newRow("chinese") << QStringLiteral("张三\t销售部\r\n李四\t财务部\r\n")
                                 << Table{ { QStringLiteral("张三"), QStringLiteral("销售部") },
                                           { QStringLiteral("李四"), QStringLiteral("财务部") } };
    }
    // Read a few characters at a time too: quoted cells, CRLF and doubled quotes cut at every place.
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Table, rows);
        QCOMPARE(parseClipboardTable(text), rows);
        for (const qsizetype slice : { 1, 2, 3, 5 }) {
            ClipboardTableReader reader(text, slice);
            Table read;
            QStringList row;
            // next fills row and returns false once the text is used up.
            while (reader.next(row))
                read << row;
            QCOMPARE(read, rows);
        }
    }

    // What a paste reads: LibreOffice's own format when offered, the plain text otherwise. The bytes are
    // as LibreOffice Calc 7.4 put them on the X11 clipboard.
    void read_data()
    {
        QTest::addColumn<QByteArray>("libreOffice"); // UTF-16LE; empty: not offered
        QTest::addColumn<QString>("text");
        QTest::addColumn<Table>("rows");
        // The string's UTF-16 code units, two bytes each, which match UTF-16LE on little-endian
        // machines.
        const auto utf16
            = [](const QString& s) { return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
        // Literals that hold NUL characters.
        const auto raw = [](std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); };
        // The plain text differs from the native data (a space where the native data has a line
        // break), so the rows show that the native data was read.
        QTest::newRow("block with a line break and quotes in cells")
            << utf16(QStringLiteral("\"先进个人\"奖\t\"line1\nline2\"\t5\"\n\"待核实\t\ta\"\"b\n"))
            << QStringLiteral("\"先进个人\"奖\tline1 line2\t5\"\n\"待核实\t\ta\"\"b\n")
            << Table{ { QStringLiteral("\"先进个人\"奖"), "line1\nline2", "5\"" },
                      { QStringLiteral("\"待核实"), "", "a\"\"b" } };
        QTest::newRow("one multi-line cell alone")
            << utf16("\"say \"\"hi\"\"\nthere\"") << "say \"hi\"\nthere" << Table{ { "say \"hi\"\nthere" } };
        QTest::newRow("tab inside a cell") << utf16("\"a\tb\"\tc\n") << "a b\tc\n" << Table{ { "a\tb", "c" } };
        // LibreOffice quotes only cells holding a tab or a line break: any other quotes are the cell's.
        QTest::newRow("cell that looks quoted") << utf16("\"q\"\t\"\"\"x\"\"\"\n") << "\"q\"\t\"\"\"x\"\"\"\n"
                                                << Table{ { "\"q\"", "\"\"\"x\"\"\"" } };
        // The byte-order mark is dropped, and the plain text is empty, so the rows can only come
        // from the native data.
        QTest::newRow("byte-order mark") << QByteArray("\xff\xfe", 2) + utf16("a\tb\n") << "" << Table{ { "a", "b" } };
        // Plain text alone is parsed with quote rules, so "q" becomes q.
        QTest::newRow("plain text only") << QByteArray() << "\"q\"\tx\r\n" << Table{ { "q", "x" } };
        QTest::newRow("control characters dropped")
            << QByteArray() << raw(u"a\u0000b\u0001\tc\u001b\u007f\u0085\r\n\u0000"sv) << Table{ { "ab", "c" } };
        QTest::newRow("control characters dropped from LibreOffice's format")
            << utf16(raw(u"a\u0007\tb\n\u0000"sv)) << "x" << Table{ { "a", "b" } };
        // Unlike parseClipboardTable, reading drops rows whose cells are all empty.
        QTest::newRow("blank lines skipped") << QByteArray() << "a\tb\r\n\r\n\t\t\r\nc\td\r\n\r\n"
                                             << Table{ { "a", "b" }, { "c", "d" } };
        QTest::newRow("only blank lines") << utf16("\t\n\t\n") << "\t\n\t\n" << Table{};
        // A space is content, so its row is kept.
        QTest::newRow("blank cell of spaces kept") << QByteArray() << " \t\r\n" << Table{ { " ", "" } };
    }
    void read()
    {
        QFETCH(QByteArray, libreOffice);
        QFETCH(QString, text);
        QFETCH(Table, rows);
        QMimeData data;
        data.setText(text);
        if (!libreOffice.isEmpty())
            data.setData(LibreOfficeTableMimeType, libreOffice);
        QCOMPARE(readClipboardTable(data), rows);
        // Slices of one character cut through surrogate pairs, CRLF and quoted cells.
        for (const qsizetype slice : { 1, 3 }) {
            ClipboardTableReader reader(data, slice);
            Table read;
            QStringList row;
            while (reader.next(row))
                read << row;
            QCOMPARE(read, rows);
        }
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
        // Cells with tabs, line breaks or quotes must come back unchanged after formatting and
        // parsing.
        QCOMPARE(parseClipboardTable(formatClipboardTable(rows)), rows);
    }

    void formatWritesSpreadsheetLines()
    {
        // Every row ends with CRLF, but a table of one cell is written bare, with no break.
        QCOMPARE(formatClipboardTable({ { "a", "b" }, { "c", "d" } }), QStringLiteral("a\tb\r\nc\td\r\n"));
        QCOMPARE(formatClipboardTable({ { "abc" } }), QStringLiteral("abc"));
    }
};

QTEST_APPLESS_MAIN(TestClipboardTable)
#include "tst_clipboardtable.moc"
