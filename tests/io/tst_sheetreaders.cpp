/*
 * Tests SheetReader and CsvReader, which open xlsx, xls and CSV files and hand over each sheet's
 * rows as lists of cell texts with their one-based row numbers. filledRows collects the non-empty
 * rows a reader passes to its callback, and most tests compare that list with expected rows
 * written as pipe-separated strings. Fixtures saved by different writers show how number formats,
 * merges, formulas, rich text and encodings come through. The CSV tests also check the detected
 * encoding and separator, and the bad-file tests check how the error text a clerk sees begins.
 */
#include "XlsxWriter.h"

#include "core/Errors.h"
#include "io/CsvReader.h"
#include "io/SheetReader.h"

#include <QtTest>

using Rows = QVector<QPair<int, QStringList>>;
// Registered so a row list can be a QTest data column.
Q_DECLARE_METATYPE(Rows)

namespace {

QString fixture(const char* name)
{
    return QFINDTESTDATA(QStringLiteral("../data/%1").arg(QLatin1String(name)));
}

// Every row that holds something, with its number.
Rows filledRows(const QString& path, int sheet)
{
    Rows rows;
    // The callback returns true to keep reading. Empty rows are dropped here, so the expected row
    // numbers skip gaps such as row 4 in the fixtures.
    SheetReader::open(path)->readRows(sheet, [&](int number, const QStringList& cells) {
        if (!cells.isEmpty())
            rows.append({ number, cells });
        return true;
    });
    return rows;
}

// Returns the text of an AppError thrown by f, or an empty string if f returns normally; other
// exceptions are not caught.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e.text();
    }
    return QString();
}

// Splitting on | keeps empty parts, so "a||b" gives three cells with an empty one in the middle.
QStringList split(const QString& cells)
{
    return cells.split(QLatin1Char('|'));
}

} // namespace

class TestSheetReaders : public QObject
{
    Q_OBJECT
private slots:
    void sheetNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("xlsx by LibreOffice") << "libreoffice.xlsx" << QStringList{ "五月工资", "说明" };
        QTest::newRow("xls by LibreOffice") << "libreoffice.xls" << QStringList{ "五月工资", "说明" };
        QTest::newRow("xlsx by openpyxl") << "openpyxl.xlsx" << QStringList{ "工资", "空白表" };
        // A CSV file has one sheet, named after the file without its extension.
        QTest::newRow("csv") << "gbk.csv" << QStringList{ "gbk" };
    }
    void sheetNames()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QCOMPARE(SheetReader::open(fixture(file.toLatin1()))->sheetNames(), names);
    }

    // The texts each cell shows, as the spreadsheet that saved the file shows them.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<Rows>("rows");
        // Rows end at their last filled cell, so 李四's row has nine cells, with no empty 备注.
        const QStringList header = split("姓名|部门|基本工资|绩效奖金|扣款（元）|实发工资|比例|入职日期|在职|备注");
        // Number formats as shown; the formula by its cached value; the merged B2:B3 keeps its value in
        // B2 only, though LibreOffice also stored the hidden text under it; rich text runs joined.
        QTest::newRow("xlsx by LibreOffice")
            << "libreoffice.xlsx" << 0
            << Rows{ { 1, header },
                     { 2, split("张三|销售部|5000.00|1,234.50|200|6,034.50|15%|2020-03-15|TRUE|按时发放") },
                     { 3, split("李四||4800.26|12,345.68|0|17,145.93|8%|2019-11-01|FALSE") },
                     { 5, split("王五|生产一车间|3000.00|0.00|1001|1,999.50|10%|2021-01-31|TRUE|带\"引号\",逗号") } };
        // Row 3 of the second sheet begins with an empty A cell, kept as an empty string before
        // the text.
        QTest::newRow("xlsx by LibreOffice, second sheet")
            << "libreoffice.xlsx" << 1 << Rows{ { 1, { "本表由 LibreOffice 保存" } }, { 3, { "", "第三行第二列" } } };
        // FreeXL knows no number formats (the stored numbers, dates as dates), no merges and no formula
        // results: formula cells come empty.
        QTest::newRow("xls by LibreOffice")
            << "libreoffice.xls" << 0
            << Rows{ { 1, header },
                     { 2, split("张三|销售部|5000|1234.5|200||0.15|2020-03-15|1|按时发放") },
                     { 3, split("李四|隐藏的部门|4800.256|12345.678|0||0.075|2019-11-01|0") },
                     { 5, split("王五|生产一车间|3000|0|1000.5||0.1|2021-01-31|1|带\"引号\",逗号") } };
        // Plain strings need no format, so the second sheet reads the same from xls as from xlsx.
        QTest::newRow("xls by LibreOffice, second sheet")
            << "libreoffice.xls" << 1 << Rows{ { 1, { "本表由 LibreOffice 保存" } }, { 3, { "", "第三行第二列" } } };
        // Inline strings; column D has no cell at all; openpyxl stores formulas without a value; a
        // custom fraction format gives the stored number; mm-dd-yy is the built-in date 14.
        QTest::newRow("xlsx by openpyxl")
            << "openpyxl.xlsx" << 0
            << Rows{ { 1, split("姓名|部门|基本工资||奖金|合计|发放日期|比例|在职|备注") },
                     { 2, split("赵六|研发部|6000.00||1,500.25||2024-05-31|12.50%|TRUE|0.75") },
                     { 3, split("钱七||5200.5||1,234,567||2024-05-31 08:30:00|0.3|FALSE|2024-06-01") },
                     { 5, split("孙八||4000") } };
        // A sheet with no data gives no rows at all, not an error.
        QTest::newRow("xlsx by openpyxl, empty sheet") << "openpyxl.xlsx" << 1 << Rows{};
        // Both CSV fixtures hold this table; quoted fields keep a comma, doubled quotes and a CRLF
        // inside a cell.
        const Rows people{ { 1, split("姓名|部门|基本工资|备注") },
                           { 2, split("张三|销售部,一组|5000.00|说\"明\"") },
                           { 3, split("李四|财务部|4800|第一行\r\n第二行") },
                           { 5, split("王五||3000") } };
        QTest::newRow("GBK csv") << "gbk.csv" << 0 << people;
        // The same rows come from a UTF-8 file with a BOM and ; separators, so both the encoding
        // and the separator must be detected.
        QTest::newRow("UTF-8 csv with BOM, semicolons") << "utf8-bom.csv" << 0 << people;
    }
    void cellTexts()
    {
        QFETCH(QString, file);
        QFETCH(int, sheet);
        QFETCH(Rows, rows);
        QCOMPARE(filledRows(fixture(file.toLatin1()), sheet), rows);
    }

    // What other writers do: rows and cells without references, formula texts, error values, ISO
    // dates, phonetic runs under Japanese text. Written by hand: no office program here writes them all.
    void sparseAndTypedCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("odd.xlsx");
        // Rows 1 and 2 carry no r attributes and are numbered by position; row 7 and cell C7 jump
        // ahead, and the skipped cells come back empty.
        QVERIFY(writeBareXlsx(path, [](QIODevice& d) {
            d.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                    "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c><v>1.5</v></c></row>"
                    "<row><c t=\"str\"><f>A1&amp;\"x\"</f><v>ax</v></c><c t=\"e\"><v>#DIV/0!</v></c>"
                    "<c t=\"d\"><v>2024-05-31T00:00:00</v></c></row>"
                    "<row r=\"7\"><c r=\"C7\" t=\"inlineStr\"><is><r><t>東</t></r><r><t>京</t></r>"
                    "<rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh></is></c></row>"
                    "</sheetData></worksheet>");
        }));
        // The str cell gives its cached value, not the formula; the error value and the ISO date
        // come through as written; the phonetic rPh run is left out and the two runs are joined.
        QCOMPARE(filledRows(path, 0),
                 (Rows{ { 1, { "a", "1.5" } },
                        { 2, { "ax", "#DIV/0!", "2024-05-31T00:00:00" } },
                        { 7, { "", "", "東京" } } }));
    }

    void csvEncodingAndSeparator_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<Rows>("rows");
        // These bytes carry no BOM and are expected to be read as GBK, with tab as the separator.
        QTest::newRow("GBK with tabs") << QByteArray("\xD0\xD5\xC3\xFB\t\xB2\xBF\xC3\xC5\r\n") << "GBK"
                                       << "\t" << Rows{ { 1, { "姓名", "部门" } } };
        QTest::newRow("UTF-8 without BOM") << QStringLiteral("姓名,部门\n张三,销售部").toUtf8() << "UTF-8"
                                           << "," << Rows{ { 1, { "姓名", "部门" } }, { 2, { "张三", "销售部" } } };
        // The 20 bytes are the ten 16-bit units of the text after the FF FE mark.
        QTest::newRow("UTF-16 with BOM, as Excel's Unicode text")
            << QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"a\tb\r\nc\td\r\n"), 20)
            << "UTF-16LE"
            << "\t" << Rows{ { 1, { "a", "b" } }, { 2, { "c", "d" } } };
        // Semicolons split every line into three fields, while commas appear only inside the
        // numbers on the second line, so ; is chosen.
        QTest::newRow("semicolons beat commas inside numbers")
            << QByteArray("a;b;c\n1,5;2,5;3\n") << "UTF-8"
            << ";" << Rows{ { 1, { "a", "b", "c" } }, { 2, { "1,5", "2,5", "3" } } };
        // Semicolons inside quoted fields are not counted, which leaves one comma per line outside
        // quotes.
        QTest::newRow("separators inside quotes do not count")
            << QByteArray("\"x;y;z\",b\n\"p;q\",c\n") << "UTF-8"
            << "," << Rows{ { 1, { "x;y;z", "b" } }, { 2, { "p;q", "c" } } };
        // With no separator in the text, comma is the one reported and each line is a single cell.
        QTest::newRow("one column") << QByteArray("a\nb\n") << "UTF-8"
                                    << "," << Rows{ { 1, { "a" } }, { 2, { "b" } } };
        // A doubled quote inside quotes gives one quote, a quoted field may hold a line break, a
        // quote inside an unquoted field is kept, a lone CR ends a line, text after a closing
        // quote is appended ("h"x gives hx), and the unclosed quote at the end adds no cell.
        QTest::newRow("quote rules, lone CR lines, no final break")
            << QByteArray("\"a\"\"b\",\"c\nd\",e\"f\rg,\"h\"x,\"") << "UTF-8"
            << "," << Rows{ { 1, { "a\"b", "c\nd", "e\"f" } }, { 2, { "g", "hx" } } };
    }
    void csvEncodingAndSeparator()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, separator);
        QFETCH(Rows, rows);
        QTemporaryDir dir;
        QFile f(dir.filePath("data.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The reader is opened directly for its detected encoding and separator, then the rows are
        // read through SheetReader.
        CsvReader reader(f.fileName());
        QCOMPARE(reader.encoding(), encoding);
        QCOMPARE(QString(reader.separator()), separator);
        QCOMPARE(filledRows(f.fileName(), 0), rows);
    }

    // A bad file is refused with a sentence the clerk can act on, whatever is wrong with it.
    void badFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // Names starting with @ are files the test makes in a temporary folder; the others are
        // fixtures.
        QTest::newRow("missing") << "@none.xlsx"
                                 << "无法打开文件“none.xlsx”：文件不存在";
        QTest::newRow("not a zip") << "not-a-zip.xlsx"
                                   << "“not-a-zip.xlsx”不是 Excel 或 WPS 工作簿";
        QTest::newRow("zip without a workbook") << "no-workbook.xlsx"
                                                << "“no-workbook.xlsx”是一个压缩文件，但里面没有 Excel 工作簿";
        QTest::newRow("password") << "password.xls"
                                  << "“password.xls”设有打开密码";
        QTest::newRow("truncated xlsx") << "truncated.xlsx"
                                        << "“truncated.xlsx”已损坏或不完整";
        // Half of the xls fixture's bytes, so the file starts as a real xls but ends early.
        QTest::newRow("truncated xls") << "@half.xls"
                                       << "“half.xls”已损坏或不完整";
        // The sheet XML stops inside row 3's value, so parsing fails near row 3.
        QTest::newRow("sheet cut off inside the package")
            << "@cut.xlsx"
            << "“cut.xlsx”已损坏或不完整，无法读取（工作表“Sheet1”在第 3 行附近无法解析";
        // 1048576 rows, the full height of a sheet, go past the reader's 200000-row limit.
        QTest::newRow("1,048,576 rows") << "@huge.xlsx"
                                        << "工作表“Sheet1”有数据的行超过 200000 行";
    }
    void badFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // @ names become paths in dir; the others are looked up with fixture.
        QString path = file.startsWith('@') ? QString() : fixture(file.toLatin1());
        if (file.startsWith('@')) {
            path = dir.filePath(file.mid(1));
            if (file == "@half.xls") {
                QFile whole(fixture("libreoffice.xls"));
                QVERIFY(whole.open(QIODevice::ReadOnly));
                QFile half(path);
                QVERIFY(half.open(QIODevice::WriteOnly));
                half.write(whole.read(whole.size() / 2));
            } else if (file == "@cut.xlsx") {
                QVERIFY(writeBareXlsx(path, [](QIODevice& d) {
                    d.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                            "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                            "<row r=\"3\"><c r=\"A3\"><v>3");
                }));
            } else if (file == "@huge.xlsx") {
                QVERIFY(writeBareXlsx(path, [](QIODevice& d) { numberedRows(d, 1048576); }));
            }
        }
        // Opening alone need not fail, so every sheet is read through as well; the first AppError
        // stops it.
        const QString error = errorOf([&] {
            const auto reader = SheetReader::open(path);
            for (int s = 0; s < reader->sheetNames().size(); ++s)
                reader->readRows(s, [](int, const QStringList&) { return true; });
        });
        // Only the start is compared, since a message may go on with details, as the cut.xlsx
        // message does after its open bracket.
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSheetReaders)
#include "tst_sheetreaders.moc"
