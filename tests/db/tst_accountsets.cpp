/*
 * Each test starts from its own empty TempDatabase and checks AccountSets against the tables it
 * writes. Saving a set writes one SalaryZhangTao row plus one Paystrip_Order definition per
 * caption, and salaryColumns reads those definitions back. load lists one user's sets, while
 * nameExists searches the names of every user. A save or remove that fails part way must leave
 * nothing of itself behind.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "db/AccountSets.h"

#include <QtTest>

class TestAccountSets : public QObject
{
    Q_OBJECT
private slots:
    void savesOneDefinitionPerFilledCaptionKeepingPlaces()
    {
        TempDatabase db;
        // The third caption is empty and gets no definition, so three columns are expected. The
        // other places keep their numbers (0, 1, 3) instead of closing up to 0, 1, 2.
        const QVector<AccountSets::Caption> captions = {
            { 0, 70, "item1", QStringLiteral("姓名") },
            { 1, 70, "item2", QStringLiteral("部门") },
            { 2, 70, "item3", "" },
            { 3, 80, "item4", "  " }, // blanks are a caption
        };
        const int id = AccountSets::save(QStringLiteral("二月"), "1", captions);
        QCOMPARE(db.scalar("select UserID from SalaryZhangTao where IndexID=" + QString::number(id)).toInt(), 1);
        const auto columns = AccountSets::salaryColumns(QString::number(id));
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[2].fieldName, QStringLiteral("item4"));
        QCOMPARE(columns[2].width, 80);
        QCOMPARE(columns[2].caption, QStringLiteral("  "));
        QCOMPARE(db.scalar("select group_concat(ColOrder) from Paystrip_Order").toString(), QStringLiteral("0,1,3"));
    }

    void listsTheUsersSetsNewestFirstAndFindsNamesOfAnyUser()
    {
        TempDatabase db;
        // Ids come out 1, 2, 3 in save order. User 1 owns A (1) and C (3), so load("1") returns
        // two sets with C, the highest id, first.
        AccountSets::save("A", "1", {});
        AccountSets::save("B", "2", {});
        AccountSets::save("C", "1", {});
        const auto sets = AccountSets::load("1");
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets[0].name, QStringLiteral("C"));
        QCOMPARE(sets[0].id, QStringLiteral("3"));
        QVERIFY(AccountSets::nameExists("B"));
        // Names are compared exactly, so a trailing blank makes a different name.
        QVERIFY(!AccountSets::nameExists("B "));
    }

    void failedDefinitionInsertLeavesNoHalfWrittenSet()
    {
        TempDatabase db;
        // Only the second definition (ColOrder 1) is refused. By then the set row and the first
        // definition are already written, so the zero counts show both were undone.
        db.refuseWrites("Paystrip_Order", "INSERT", "NEW.ColOrder = 1", "disk full");
        try {
            AccountSets::save("A", "1", { { 0, 70, "item1", "a1" }, { 1, 70, "item2", "a2" } });
            QFAIL("no error");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("disk full"));
        }
        QCOMPARE(db.count("SalaryZhangTao"), 0);
        QCOMPARE(db.count("Paystrip_Order"), 0);
    }

    void removeDeletesRowsDefinitionsAndSetTogether()
    {
        TempDatabase db;
        const QString a = QString::number(AccountSets::save("A", "1", { { 0, 70, "item1", "x" } }));
        const QString b = QString::number(AccountSets::save("B", "1", { { 0, 70, "item1", "y" } }));
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('r', " + a + "), ('s', " + b + ")");

        // Deleting the set row is refused. Set a's salary rows and definitions must then still be
        // there, so remove's deletes stand or fall together.
        db.refuseWrites("SalaryZhangTao", "DELETE", "", "locked");
        QVERIFY_THROWS_EXCEPTION(DbError, AccountSets::remove(a));
        QCOMPARE(db.count("paystrip_main"), 2);
        QCOMPARE(db.count("Paystrip_Order"), 2);

        db.dropRefusal("SalaryZhangTao");
        AccountSets::remove(a);
        QCOMPARE(db.count("paystrip_main"), 1);
        QCOMPARE(db.count("Paystrip_Order"), 1);
        QCOMPARE(db.count("SalaryZhangTao"), 1);
        AccountSets::remove(""); // nothing shown: removes nothing, no error
        QCOMPARE(db.count("SalaryZhangTao"), 1);
    }
};

QTEST_GUILESS_MAIN(TestAccountSets)
#include "tst_accountsets.moc"
