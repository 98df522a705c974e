/*
 * Checks the pieces that name the output files. PlaceholderText finds {name} fields in a pattern
 * and fills them from a lookup function, FileNames::safe turns a name into one the file system
 * accepts, taking a fallback stem when nothing is left, and UniqueFileNames numbers repeated
 * names. Each piece is tested on its own. The expansion test also checks which names are reported
 * and which are unknown against a set of known names.
 */
#include "io/FileNames.h"
#include "io/PlaceholderText.h"

#include <QtTest>

class TestFileNames : public QObject
{
    Q_OBJECT
private slots:
    void placeholdersExpand_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expanded");
        // names lists the placeholders found in order of first appearance, each name once.
        QTest::newRow("default") << QStringLiteral("{姓名}_{年}年{月}月工资条.pdf") << QStringList{ "姓名", "年", "月" }
                                 << QStringLiteral("张三_2026年1月工资条.pdf");
        // Blanks around a name inside the braces are trimmed before the lookup.
        QTest::newRow("blanks inside braces")
            << QStringLiteral("{ 姓名 }.pdf") << QStringList{ "姓名" } << QStringLiteral("张三.pdf");
        // An opening brace with no closing brace stays in the text as written.
        QTest::newRow("unclosed brace kept")
            << QStringLiteral("{姓名}{年") << QStringList{ "姓名" } << QStringLiteral("张三{年");
        // A second opening brace restarts the placeholder, so {a stays literal and only {月} is
        // replaced.
        QTest::newRow("brace inside brace") << QStringLiteral("{a{月}") << QStringList{ "月" } << QStringLiteral("{a1");
        // {} names nothing, so it is kept as written and not looked up.
        QTest::newRow("empty braces kept")
            << QStringLiteral("{}{序号}") << QStringList{ "序号" } << QStringLiteral("{}7");
        QTest::newRow("a name twice") << QStringLiteral("{月}-{月}") << QStringList{ "月" } << QStringLiteral("1-1");
    }
    void placeholdersExpand()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        QFETCH(QString, expanded);
        const QHash<QString, QString> values{ { "姓名", "张三" }, { "年", "2026" }, { "月", "1" }, { "序号", "7" } };
        const PlaceholderText text(pattern);
        QCOMPARE(text.names(), names);
        QCOMPARE(text.expand([&](const QString& n) { return values.value(n); }), expanded);
        // unknown returns the found names that are not in the given set, in the same order; here
        // only 姓名 is known.
        QStringList unknown = names;
        unknown.removeAll(QStringLiteral("姓名"));
        QCOMPARE(text.unknown({ QStringLiteral("姓名") }), unknown);
    }

    void namesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << QStringLiteral("张三_2026年1月.pdf") << QStringLiteral("张三_2026年1月.pdf");
        QTest::newRow("every unsafe character")
            << QStringLiteral("a\\b/c:d*e?f\"g<h>i|j.pdf") << QStringLiteral("a_b_c_d_e_f_g_h_i_j.pdf");
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc.pdf") << QStringLiteral("a_b_c.pdf");
        // Leading and trailing blanks and dots are removed from the stem, so " ..张三. " becomes 张三,
        // and the .pdf extension is kept.
        QTest::newRow("dots and blanks at the ends") << QStringLiteral(" ..张三. .pdf") << QStringLiteral("张三.pdf");
        // When the stem trims to nothing, the second argument of safe takes its place and the
        // extension stays.
        QTest::newRow("nothing left") << QStringLiteral(" . .pdf") << QStringLiteral("工资条3.pdf");
        // A reserved device name gets an underscore added to its stem rather than being replaced.
        QTest::newRow("device name") << QStringLiteral("con.pdf") << QStringLiteral("con_.pdf");
        // 120 copies of one character plus .pdf is cut to 66 whole characters, with the extension
        // kept.
        QTest::newRow("long name cut to whole characters") << QString(120, QChar(0x5F20)) + QStringLiteral(".pdf")
                                                           << QString(66, QChar(0x5F20)) + QStringLiteral(".pdf");
    }
    void namesAreMadeSafe()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(FileNames::safe(name, QStringLiteral("工资条3")), safe);
    }

    void duplicatesAreNumbered()
    {
        // One UniqueFileNames remembers every name it has handed out. take returns a name
        // unchanged the first time, and later inserts a number before the extension.
        UniqueFileNames names;
        QCOMPARE(names.take("张三.pdf"), QStringLiteral("张三.pdf"));
        QCOMPARE(names.take("李四.pdf"), QStringLiteral("李四.pdf"));
        QCOMPARE(names.take("张三.pdf"), QStringLiteral("张三 (2).pdf"));
        QCOMPARE(names.take("Zhang.pdf"), QStringLiteral("Zhang.pdf"));
        // Names that differ only in case count as the same, so ZHANG.PDF is numbered though only
        // Zhang.pdf came before it.
        QCOMPARE(names.take("ZHANG.PDF"), QStringLiteral("ZHANG (2).PDF")); // Windows would mix them up
        // This input equals the (2) name handed out earlier, so it is taken and gets a suffix of
        // its own rather than being parsed as numbered.
        QCOMPARE(names.take("张三 (2).pdf"), QStringLiteral("张三 (2) (2).pdf"));
        // A third 张三.pdf goes to (3), because (2) is already taken.
        QCOMPARE(names.take("张三.pdf"), QStringLiteral("张三 (3).pdf"));
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
