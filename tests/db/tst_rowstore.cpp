/*
 * Checks that rows packed into bytes by RowStore give back every value with its exact kind, null
 * state and content, alone, among neighbours of other kinds, and in rows past 64 KB. It also
 * checks that a text search over stored cells answers as a search over each cell's text would,
 * that stored rows can be replaced and removed, and that Query, reading through packed rows, keeps
 * value kinds while editing, cancelling and posting. compareExactly is the shared check for every
 * returned value.
 */
#include "TestSupport.h"

#include "core/TextNeedle.h"
#include "db/Query.h"
#include "db/RowStore.h"
#include "db/Statements.h"

#include <QtTest>
#include <limits>

// Lets QVariant serve as a column type of the data-driven tests.
Q_DECLARE_METATYPE(QVariant)

namespace {
// Same type, same null state, same content; a null QString inside a variant binds as NULL, so it counts.
void compareExactly(const QVariant& got, const QVariant& want)
{
    // Type and null state are compared on their own, since two variants that compare equal can
    // still differ in either.
    QCOMPARE(got.typeId(), want.typeId());
    QCOMPARE(got.isNull(), want.isNull());
    QCOMPARE(got, want);
    if (want.typeId() == QMetaType::QString)
        QCOMPARE(got.toString().isNull(), want.toString().isNull());
}
} // namespace

class TestRowStore : public QObject
{
    Q_OBJECT
private slots:
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // Rows cover several kinds of null, empty against null text, text outside the BMP,
        // integers at both ends of the 64-bit range and around small boundaries, extreme doubles,
        // bytes with zero and high bits, bool and int.
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("engine null") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null string") << QVariant(QString());
        QTest::newRow("ascii") << QVariant(QStringLiteral("1234.50"));
        QTest::newRow("chinese") << QVariant(QStringLiteral("张三 生产一车间"));
        QTest::newRow("outside BMP") << QVariant(QStringLiteral("𠀀x"));
        QTest::newRow("zero") << QVariant(qlonglong(0));
        QTest::newRow("127") << QVariant(qlonglong(127));
        QTest::newRow("128") << QVariant(qlonglong(128));
        QTest::newRow("-1") << QVariant(qlonglong(-1));
        QTest::newRow("-129") << QVariant(qlonglong(-129));
        QTest::newRow("2^40") << QVariant(qlonglong(1) << 40);
        QTest::newRow("max") << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("min") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("double") << QVariant(1234.56);
        QTest::newRow("double zero") << QVariant(0.0);
        QTest::newRow("tiny double") << QVariant(-4.9e-324);
        QTest::newRow("huge double") << QVariant(1.7976931348623157e308);
        QTest::newRow("bytes") << QVariant(QByteArray("\0\xff\x80", 3));
        QTest::newRow("null integer") << QVariant(QMetaType::fromType<qlonglong>());
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("int") << QVariant(int(-7));
    }

    // Each value alone, and amid neighbours of other kinds so that offsets are exercised.
    void valuesRoundTrip()
    {
        QFETCH(QVariant, value);
        // Packed alone, the value must come back from cell 0 unchanged.
        compareExactly(RowStore::cell(RowStore::pack({ value }), 0), value);

        // The value appears twice, once after text and once after a negative integer, with an
        // invalid cell last, so each cell must be found at its offset whatever precedes it.
        const QVector<QVariant> row{ QStringLiteral("员工1"), value, QVariant(qlonglong(-300)), value, QVariant() };
        RowStore store;
        store.append(row);
        QCOMPARE(store.size(), 1);
        for (int c = 0; c < row.size(); ++c)
            compareExactly(store.value(0, c), row[c]);
        // row returns all cells at once and must agree with the values read one by one.
        const QVector<QVariant> back = store.row(0);
        QCOMPARE(back.size(), row.size());
        for (int c = 0; c < row.size(); ++c)
            compareExactly(back[c], row[c]);
    }

    // A row past 64 KB needs wider offsets.
    void largeRows()
    {
        // 70000 characters take more than 65536 bytes in any encoding of at least one byte per
        // character, so the first cell alone passes 64 KB.
        const QString big(70000, QChar(u'薪'));
        const QVector<QVariant> row{ big, QVariant(qlonglong(42)), QStringLiteral("tail"), QVariant(2.5) };
        const QByteArray packed = RowStore::pack(row);
        QCOMPARE(RowStore::cellCount(packed), 4);
        for (int c = 0; c < row.size(); ++c)
            compareExactly(RowStore::cell(packed, c), row[c]);
    }

    // An empty row packs to zero cells.
    void emptyRow() { QCOMPARE(RowStore::cellCount(RowStore::pack({})), 0); }

    // A search over stored rows answers as QString::contains on each cell's text, without decoding what
    // it need not: case folds beyond ASCII, numbers stored as numbers, and no match across two cells.
    void searchAnswersAsTheCellTexts_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("caseSensitive");
        QTest::newRow("chinese name") << QVariant(QStringLiteral("职工100000")) << QStringLiteral("职工100000")
                                      << false;
        QTest::newRow("part of a name") << QVariant(QStringLiteral("职工100000")) << QStringLiteral("工1000") << false;
        QTest::newRow("another name") << QVariant(QStringLiteral("职工10000")) << QStringLiteral("职工100000") << false;
        QTest::newRow("ascii, any case") << QVariant(QStringLiteral("Wang Fang")) << QStringLiteral("wANG") << false;
        QTest::newRow("ascii, case heeded") << QVariant(QStringLiteral("Wang Fang")) << QStringLiteral("wang") << true;
        QTest::newRow("latin, any case") << QVariant(QStringLiteral("ÉCOLE")) << QStringLiteral("école") << false;
        QTest::newRow("kelvin sign folds to k") << QVariant(QStringLiteral("\u212A")) << QStringLiteral("k") << false;
        QTest::newRow("k in a kelvin sign") << QVariant(QStringLiteral("k")) << QStringLiteral("\u212A") << false;
        QTest::newRow("capital sharp s") << QVariant(QStringLiteral("STRA\u1E9EE")) << QStringLiteral("straße")
                                         << false;
        QTest::newRow("amount") << QVariant(QStringLiteral("1234.50")) << QStringLiteral("34.5") << false;
        QTest::newRow("integer") << QVariant(qlonglong(-1234)) << QStringLiteral("-12") << false;
        QTest::newRow("double") << QVariant(2.5) << QStringLiteral("2.5") << false;
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << QStringLiteral("a") << false;
    }
    void searchAnswersAsTheCellTexts()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, needle);
        QFETCH(bool, caseSensitive);
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // The expectation comes from Query::asText and QString::contains, so the store must agree
        // with the text a cell shows.
        const bool expected = Query::asText(cell).contains(needle, cs);
        RowStore store;
        // Neighbours that together hold the needle must not make a match.
        const int half = int(needle.size() / 2);
        // Cells are the needle's first half, the cell under test, its second half and 7; with the
        // needle wANG, cell 0 holds wA and cell 2 holds NG.
        store.append({ needle.left(half), cell, needle.mid(half), QVariant(qlonglong(7)) });
        QCOMPARE(store.contains(0, { 1 }, TextNeedle(needle, cs)), expected);
        // With one character the first half is empty and the second is the whole needle, so the
        // split check applies only to longer needles.
        if (needle.size() > 1)
            QCOMPARE(store.contains(0, { 0, 2, 3 }, TextNeedle(needle, cs)), false);
    }

    void rowsAreReplacedAndRemoved()
    {
        RowStore store;
        // Row r holds the number r and a text.
        for (int r = 0; r < 3; ++r)
            store.append({ QVariant(qlonglong(r)), QStringLiteral("行%1").arg(r) });
        // setRow replaces row 1 whole, its first cell becoming invalid.
        store.setRow(1, { QVariant(), QStringLiteral("改") });
        compareExactly(store.value(1, 0), QVariant());
        compareExactly(store.value(1, 1), QVariant(QStringLiteral("改")));
        // Removing row 0 shifts the others up, so the old row 2, holding 2, is now at index 1.
        store.remove(0);
        QCOMPARE(store.size(), 2);
        compareExactly(store.value(1, 0), QVariant(qlonglong(2)));
        store.clear();
        QVERIFY(store.isEmpty());
    }

    // The query over packed rows: values keep their kinds, an edit shows at once, cancel restores the row as
    // it was, and a post packs what was written (empty text stays empty, a cleared cell becomes NULL).
    void queryRowsKeepTheirKindsThroughEditing()
    {
        TempDatabase db;
        // item1 is empty text, item2 is NULL and item3 holds a name, so each must read back with
        // its own null state.
        db.exec("insert into paystrip_main(item1, item2, item3, ZhangTaoID) values('', null, '张三', 1)");
        Query q;
        q.setConnectionString(db.connectionString());
        q.setSQL(Sql::SelectSalaryRows);
        q.setParam("ZhangTaoID", "1");
        q.open();
        const int item1 = q.fieldIndex("item1"), item2 = q.fieldIndex("item2"), item3 = q.fieldIndex("item3");
        compareExactly(q.value(0, item1), QVariant(QStringLiteral("")));
        compareExactly(q.value(0, item2), QVariant(QMetaType::fromType<QString>()));
        compareExactly(q.value(0, q.fieldIndex("ID")), QVariant(db.scalar("select ID from paystrip_main")));
        // The generated ID reads back as a 64-bit integer.
        QCOMPARE(q.value(0, q.fieldIndex("ID")).typeId(), QMetaType::LongLong);

        // A value set on the current row shows in text at once, and cancel brings back the stored
        // one.
        q.setFieldValue(item3, QStringLiteral("李四"));
        QCOMPARE(q.text(0, item3), QStringLiteral("李四"));
        q.cancel();
        QCOMPARE(q.text(0, item3), QStringLiteral("张三"));

        // An invalid variant clears item1 to NULL while item2 becomes empty text; the table must
        // hold exactly that after post.
        q.setFieldValue(item1, QVariant());
        q.setFieldValue(item2, QStringLiteral(""));
        q.post();
        QVERIFY(q.value(0, item1).isNull());
        compareExactly(q.value(0, item2), QVariant(QStringLiteral("")));
        QCOMPARE(db.count("paystrip_main", "item1 is null and item2 = '' and item3 = '张三'"), 1);

        // A posted appended row gets the newest ID, which is read back into memory.
        q.append();
        q.setFieldValue("item1", QStringLiteral("王五"));
        q.setFieldValue("ZhangTaoID", "1");
        q.post();
        QCOMPARE(q.recordCount(), 2);
        compareExactly(q.value(1, q.fieldIndex("ID")), QVariant(db.scalar("select max(ID) from paystrip_main")));
        QCOMPARE(q.text(1, q.fieldIndex("item1")), QStringLiteral("王五"));
    }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
