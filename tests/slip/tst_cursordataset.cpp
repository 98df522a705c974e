#include "TestSupport.h"

#include "db/Statements.h"
#include "slip/CursorDataSet.h"

#include <QtTest>

// The headless export's rows, read one after the other.
class TestCursorDataSet : public QObject
{
    Q_OBJECT
private slots:
    // Records come in any order, the same texts as the salary grid's query gives; going back reads from
    // the first again. The count and the rows stay those of the moment the set opened.
    void readsTheRowsOfOneMoment()
    {
        TempDatabase db;
        db.exec("insert into paystrip_main(item1, item2, ZhangTaoID) values('张三', '1200.50', 4), "
                "('李四', null, 4), ('王五', '980', 4), ('other set', '1', 5)");
        CursorDataSet data(db.connectionString(), Sql::SelectSalaryRows, Sql::CountSalaryRows);
        data.setParam("ZhangTaoID", "4");
        data.open();
        QCOMPARE(data.recordCount(), 3);
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('赵六', 4)");
        data.open(); // already open: nothing changes

        QVERIFY(data.hasField("ITEM2"));
        QVERIFY(!data.hasField("item99"));
        const int item1 = data.fieldIndex("item1");
        QCOMPARE(data.fieldText(2, item1), QStringLiteral("王五"));
        QCOMPARE(data.text(0, "item2"), QStringLiteral("1200.50"));
        QCOMPARE(data.text(1, "item2"), QString());
        QCOMPARE(data.fieldText(1, item1), QStringLiteral("李四"));
        QCOMPARE(data.fieldText(3, item1), QString());
        QCOMPARE(data.fieldText(0, data.fieldIndex("ZhangTaoID")), QStringLiteral("4"));
        for (int record = 0; record < 3; ++record)
            QVERIFY(!data.fieldText(record, item1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCursorDataSet)
#include "tst_cursordataset.moc"
