/*
 * Exercises Query against a throwaway database made by TempDatabase: binding parameters by marker
 * name, opening and executing the Sql statements, reading fields, editing rows in memory and
 * posting them, and transactions. Each test builds its own database and Query objects through
 * queryOn, then checks results both through the Query and by reading the tables directly with
 * db.scalar and db.count. Several checks depend on call order: a query is opened before its fields
 * are read, beforePost is set before the post it should see, and a Transaction must be committed
 * before it leaves scope or its writes are undone.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/Query.h"
#include "db/Statements.h"

#include <QFile>
#include <QtTest>

namespace {
// Returns a Query owned by the caller, pointed at db's connection and given the statement. The
// template lets callers pass an Sql constant or a built string alike.
template <typename Statement> std::unique_ptr<Query> queryOn(const TempDatabase& db, const Statement& sql)
{
    auto q = std::make_unique<Query>();
    q->setConnectionString(db.connectionString());
    q->setSQL(sql);
    return q;
}
} // namespace

class TestQuery : public QObject
{
    Q_OBJECT
private slots:
    void parametersMatchWithoutRegardToCase()
    {
        TempDatabase db;
        db.addUser("u1", "Ann", "7", "old");
        auto q = queryOn(db, Sql::UpdatePassword);
        // paramNames keeps the statement's spelling and order, while setParam below finds each
        // name in any case.
        QCOMPARE(q->paramNames(), QStringList({ "MDPassword", "EmployeeID" }));
        q->setParam("mdpassword", "NEW");
        q->setParam("EMPLOYEEID", "7");
        // exec answers the number of rows it changed: the one user with EmployeeID 7.
        QCOMPARE(q->exec(), 1);
        QCOMPARE(db.scalar("select MDPassword from UserInfo").toString(), QStringLiteral("NEW"));

        // The definition insert sets its caption as ColCaption for the marker :Colcaption.
        auto ins = queryOn(db, Sql::InsertItemDefinition);
        ins->setParam("ColOrder", 0);
        ins->setParam("ColWidth", 70);
        ins->setParam("ColFieldname", "item1");
        // A non-ASCII caption must come back from the table unchanged.
        ins->setParam("ColCaption", QStringLiteral("工资"));
        ins->setParam("ZhangTaoID", 5);
        ins->exec();
        QCOMPARE(db.scalar("select ColCaption from Paystrip_Order").toString(), QStringLiteral("工资"));
        // A name that no marker carries raises an error rather than being ignored.
        QVERIFY(!errorTextOf([&] { ins->setParam("NoSuchName", 1); }).isEmpty());
    }

    void markersInsideLiteralsAreText()
    {
        TempDatabase db;
        db.addUser("a:b", "x", "1", "p");
        // The ':b' inside the quoted user ID is part of the literal, so only :id is a marker, and
        // the single user 'a:b' with EmployeeID 1 matches.
        auto q = queryOn(db, "select * from UserInfo where UserID='a:b' and EmployeeID=:id");
        QCOMPARE(q->paramNames(), QStringList({ "id" }));
        q->setParam("id", "1");
        q->open();
        QCOMPARE(q->recordCount(), 1);
    }

    void insertAnswersItsOwnIdentity()
    {
        TempDatabase db;
        auto q = queryOn(db, Sql::InsertAccountSet);
        q->setParam("ZhangTaoName", "A");
        q->setParam("UserID", "1");
        // Another connection's insert comes first, while q is prepared.
        auto other = queryOn(db, Sql::InsertAccountSet);
        other->setParam("ZhangTaoName", "B");
        other->setParam("UserID", "1");
        // other's insert runs first, so q's insert is not the only one in the table; each object
        // must still answer the identity of the row it wrote itself.
        other->open();
        q->open();
        QCOMPARE(q->fieldInt("ZhangTaoID"),
                 db.scalar("select IndexID from SalaryZhangTao where ZhangTaoName='A'").toInt());
        QCOMPARE(other->fieldInt("ZhangTaoID"),
                 db.scalar("select IndexID from SalaryZhangTao where ZhangTaoName='B'").toInt());
        QVERIFY(q->fieldInt("ZhangTaoID") != other->fieldInt("ZhangTaoID"));
    }

    // The identifier is bound as text: "1" names the stored set and hits one row in each table,
    // "2" names no set, and the empty string matches nothing rather than failing.
    void identifierAsTextMatchesTheStoredNumber_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("rows");
        QTest::newRow("digits") << "1" << 1;
        QTest::newRow("other set") << "2" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void identifierAsTextMatchesTheStoredNumber()
    {
        QFETCH(QString, id);
        QFETCH(int, rows);
        TempDatabase db;
        // Set 1 gets one salary row and one column definition, so each select sees one row and
        // each delete removes one.
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('A', 1)");
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('x', 1)");
        db.exec("insert into Paystrip_Order(ColOrder, ColName, ColCaption, ZhangTaoID) values(0, 'item1', 'c', 1)");

        for (const Sql::Statement& sql : { Sql::SelectSalaryRows, Sql::SelectItemTitles, Sql::SelectSalaryColumns }) {
            auto q = queryOn(db, sql);
            q->setParam("ZhangTaoID", id);
            q->open();
            QCOMPARE(q->recordCount(), rows);
        }
        // Deletes run after the selects, salary rows and definitions before the account set, and
        // exec reports the rows removed: 1 for "1", 0 otherwise.
        for (const Sql::Statement& sql : { Sql::DeleteSalaryRows, Sql::DeleteItemDefinitions, Sql::DeleteAccountSet }) {
            auto q = queryOn(db, sql);
            q->setParam("ZhangTaoID", id);
            QCOMPARE(q->exec(), rows);
        }
    }

    void selectStarKeepsTableOrderAndStructureOnlyOpensEmpty()
    {
        TempDatabase db;
        auto q = queryOn(db, Sql::SelectSalaryRows);
        // An empty identifier opens no rows but still yields the field list.
        q->setParam("ZhangTaoID", "");
        q->open();
        // select * keeps table order: item1 to item60 at indices 0 to 59, then ZhangTaoID at 60.
        QCOMPARE(q->field(0).name, QStringLiteral("item1"));
        QCOMPARE(q->field(59).name, QStringLiteral("item60"));
        QCOMPARE(q->field(60).name, QStringLiteral("ZhangTaoID"));

        // The structure query opens with no rows but with field definitions: text fields of size
        // 50 and an integer column at index 60.
        auto temp = queryOn(db, Sql::SelectTempItemStructure);
        temp->open();
        QCOMPARE(temp->recordCount(), 0);
        // fieldIndex ignores case, so ITEM60 is index 59.
        QCOMPARE(temp->fieldIndex("ITEM60"), 59);
        QCOMPARE(temp->field(0).size, 50);
        QCOMPARE(temp->field(60).type, FieldDef::Integer);
    }

    void namesSpelledInOtherCaseAddressTheSameTable()
    {
        TempDatabase db;
        // The row is inserted with every name in lower case, then read through an upper-case table
        // name, a lower-case marker bound as ZhangTaoID, and a mixed-case field name.
        db.exec("insert into paystrip_order(colorder, colname, colcaption, zhangtaoid) values(0, 'item1', 'c', 3)");
        auto q = queryOn(db, "select * from PAYSTRIP_ORDER where ZhangTaoID=:zhangtaoid");
        q->setParam("ZhangTaoID", "3");
        q->open();
        QCOMPARE(q->fieldText("colCAPTION"), QStringLiteral("c"));
    }

    void definitionsComeBackInInsertionOrder()
    {
        TempDatabase db;
        auto ins = queryOn(db, Sql::InsertItemDefinition);
        // Interleave two sets so that row order differs from the order within one set.
        for (int i : { 0, 1, 3, 7, 59 }) {
            for (int set : { 1, 2 }) {
                ins->setParam("ColOrder", i);
                ins->setParam("ColWidth", 70);
                ins->setParam("ColFieldname", QStringLiteral("item%1").arg(i + 1));
                // Spelled Colcaption here, which binds to the same marker.
                ins->setParam("Colcaption", "c");
                ins->setParam("ZhangTaoID", set);
                ins->exec();
            }
        }
        auto q = queryOn(db, Sql::SelectSalaryColumns);
        q->setParam("ZhangTaoID", "2");
        q->open();
        QStringList names;
        // first, eof and next walk the result from the first row to past the last.
        for (q->first(); !q->eof(); q->next())
            names << q->fieldText("ColName");
        QCOMPARE(names, QStringList({ "item1", "item2", "item4", "item8", "item60" }));
    }

    void userLookupAndComputerNameUpdate()
    {
        TempDatabase db;
        // The stored user ID holds an apostrophe; the lookups below append a literal with the
        // quote doubled and in a different case.
        db.addUser("o'neil", "O", "3", "p", true, "");
        // UserLookup is completed by appending a quoted literal; 'O''Neil' still finds o'neil, so
        // the comparison ignores case.
        auto q = queryOn(db, QString::fromLatin1(Sql::UserLookup) + "'O''Neil'");
        q->open();
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(q->fieldText("employeeid"), QStringLiteral("3"));
        // fieldBool reads back the enabled flag passed as true to addUser.
        QCOMPARE(q->fieldBool("IsEnabled"), true);

        auto up = queryOn(db, Sql::UpdateComputerName);
        up->setParam("ComputerName", "PC1");
        up->setParam("EmployeeID", "3");
        QCOMPARE(up->exec(), 1);
        auto other = queryOn(db, QString::fromLatin1(Sql::UserLookup) + "'o''neil'");
        other->open(); // a write on one object is visible to the next at once
        QCOMPARE(other->fieldText("ComputerName"), QStringLiteral("PC1"));
    }

    void accountSetStatements()
    {
        TempDatabase db;
        // User 1 owns sets A and C, user 2 owns B.
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('A', 1)");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('B', 2)");
        db.exec("insert into SalaryZhangTao(ZhangTaoName, UserID) values('C', 1)");
        auto q = queryOn(db, Sql::SelectAccountSets);
        q->setParam("userid", "1");
        q->open();
        QCOMPARE(q->recordCount(), 2);
        // Two rows for user 1, and the current row after open is C with IndexID 3, so the later
        // set comes first.
        QCOMPARE(q->fieldText("ZhangTaoName"), QStringLiteral("C"));
        QCOMPARE(q->fieldText("IndexID"), QStringLiteral("3"));

        auto byName = queryOn(db, Sql::SelectAccountSetByName);
        byName->setParam("ZhangTaoName", "B");
        byName->open();
        QCOMPARE(byName->recordCount(), 1);
        // The statement is set again before each new binding and open.
        byName->setSQL(Sql::SelectAccountSetByName);
        // A trailing space is not trimmed, so "B " matches nothing.
        byName->setParam("ZhangTaoName", "B ");
        byName->open();
        QCOMPARE(byName->recordCount(), 0);
        // Names compare without regard to case, as the selector looks them up.
        byName->setSQL(Sql::SelectAccountSetByName);
        byName->setParam("ZhangTaoName", "b");
        byName->open();
        QCOMPARE(byName->recordCount(), 1);
    }

    void printSettingsStatements()
    {
        TempDatabase db;
        auto q = queryOn(db, Sql::InsertPrintSettings);
        // The ten settings bound as the text 241 come back as numbers, as PaperWidth shows below.
        const QStringList texts = { "PrintWidth", "PrintYear", "PrintMonth",  "PrintArea",  "PrintFontSize",
                                    "PrintLeft",  "PrintCol",  "PrintHeight", "PaperWidth", "PaperHeight" };
        for (const QString& p : texts)
            q->setParam(p, "241");
        // PrintName is bound as a double and PrintAreaType as an int, so both kinds of bound value
        // reach the table.
        q->setParam("PrintName", 1.0);
        q->setParam("PrintAreaType", 2);
        q->setParam("userid", "4");
        q->exec();
        auto sel = queryOn(db, Sql::SelectPrintSettings);
        sel->setParam("userid", "4");
        sel->open();
        QCOMPARE(sel->recordCount(), 1);
        QCOMPARE(sel->fieldFloat("PaperWidth"), 241.0);
        QCOMPARE(sel->fieldFloat("PrintName"), 1.0);
        QCOMPARE(sel->fieldInt("PrintAreaType"), 2);
        auto del = queryOn(db, Sql::DeletePrintSettings);
        del->setParam("userid", "4");
        // The delete removes the one row stored for user 4.
        QCOMPARE(del->exec(), 1);
    }

    void engineErrorsCarryTheEngineText()
    {
        TempDatabase db;
        auto q = queryOn(db, "select * from NoSuchTable");
        // The message joins an application line with the engine's own text after a newline; the
        // server reports the table name lower-cased, the file engine as written, and the two
        // application lines differ.
        QCOMPARE(errorTextOf([&] { q->open(); }),
                 db.onServer()
                     ? QStringLiteral("数据库中缺少数据表，可能不是本程序的数据库。\n"
                                      "relation \"nosuchtable\" does not exist")
                     : QStringLiteral("数据库中缺少数据表，文件可能不是本程序的数据库。\nno such table: NoSuchTable"));

        // A connection into a folder that does not exist must fail naming that folder, and must
        // not create the database file there.
        Query missing;
        missing.setConnectionString(buildConnectionString(db.folder() + "nowhere/"));
        missing.setSQL(Sql::SelectTempItemStructure);
        QVERIFY(errorTextOf([&] { missing.open(); }).contains("nowhere"));
        QVERIFY(!QFile::exists(db.folder() + "nowhere/SalaryData.mdb"));
    }

    void postedRowsAreWrittenAtOnce()
    {
        TempDatabase db;
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('stored', 9)");
        auto q = queryOn(db, Sql::SelectSalaryRows);
        // An empty identifier opens no rows, so the query holds only what is appended to it.
        q->setParam("ZhangTaoID", "");
        q->open();
        int stamped = 0;
        // beforePost runs on every post, for the insert and for the later edit, and here stamps
        // the set identifier the new row would otherwise lack.
        q->beforePost = [&](Query& self) {
            ++stamped;
            self.setFieldValue("ZhangTaoID", "9");
        };
        q->append();
        q->setFieldValue("item1", QStringLiteral("张三"));
        q->setFieldValue("item2", "100");
        q->post();
        // The row inserted directly and the posted one both carry set 9.
        QCOMPARE(db.count("paystrip_main", "ZhangTaoID=9"), 2);

        q->edit();
        q->setFieldValue("item2", "200");
        q->post();
        // Each of the two posts called the hook once.
        QCOMPARE(stamped, 2);
        QCOMPARE(db.scalar("select item2 from paystrip_main where item1='张三'").toString(), QStringLiteral("200"));

        // Deleting the appended row removes it from the table and from memory, leaving only the
        // row inserted directly.
        q->deleteRecord();
        QCOMPARE(db.count("paystrip_main"), 1);
        QCOMPARE(q->recordCount(), 0);
    }

    // A row deleted behind the grid's back while being edited is written anew, not silently dropped.
    void editedRowThatVanishedIsWrittenAnew()
    {
        TempDatabase db;
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('a', 1)");
        auto q = queryOn(db, Sql::SelectSalaryRows);
        q->setParam("ZhangTaoID", "1");
        q->open();
        q->edit();
        q->setFieldValue("item1", "b");
        // The row vanishes from the table after edit but before post.
        db.exec("delete from paystrip_main");
        q->post();
        // b1 shows that the whole row, ZhangTaoID included, was inserted, not only the changed
        // field.
        QCOMPARE(db.scalar("select item1 || ZhangTaoID from paystrip_main").toString(), QStringLiteral("b1"));
        q->edit();
        q->setFieldValue("item1", "c");
        q->post(); // the new key is the one updated
        QCOMPARE(db.count("paystrip_main"), 1);
        QCOMPARE(db.scalar("select item1 from paystrip_main").toString(), QStringLiteral("c"));
    }

    void refusedPostKeepsTheRowBeingEdited()
    {
        TempDatabase db;
        auto q = queryOn(db, Sql::SelectSalaryRows);
        q->setParam("ZhangTaoID", "");
        q->open();
        // The hook refuses every post by throwing.
        q->beforePost = [](Query&) { throw AppError("refused"); };
        q->append();
        q->setFieldValue("item1", "x");
        QCOMPARE(errorTextOf([&] { q->post(); }), QStringLiteral("refused"));
        // After the refusal the row stays in Insert state and in memory, and nothing reaches the
        // table.
        QCOMPARE(q->state(), Query::Insert);
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(db.count("paystrip_main"), 0);
    }

    void fixedFieldsAreCheckedAndConverted()
    {
        TempDatabase db;
        // Sixty text fields of size 50 and one integer field, 61 in all.
        QVector<FieldDef> fields;
        for (int i = 1; i <= 60; ++i)
            fields << FieldDef{ QStringLiteral("item%1").arg(i), FieldDef::Text, 50 };
        fields << FieldDef{ "userid", FieldDef::Integer, 0 };
        auto q = queryOn(db, Sql::SelectTempItemStructure);
        // Fixed fields are checked against the result when it opens and set each field's type and
        // size.
        q->setFixedFields(fields);
        q->open();
        QCOMPARE(q->fieldCount(), 61);
        q->append();
        q->setFieldValue(0, QString(30, QChar(0x5DE5))); // 60 GBK bytes of 工
        // The field holds 50 bytes; at two bytes per character, 30 characters make 60 bytes, so 25
        // characters are kept.
        QCOMPARE(q->text(0, 0), QString(25, QChar(0x5DE5)));
        // Text that is not an integer is refused for the integer field, while 12 is converted and
        // stored as a number.
        QCOMPARE(errorTextOf([&] { q->setFieldValue("userid", "abc"); }),
                 QStringLiteral("'abc' is not a valid integer value"));
        q->setFieldValue("userid", "12");
        q->post();
        QCOMPARE(db.scalar("select userid from Paystrip_TempItem").toInt(), 12);

        // The result holds item1 only, so opening stops at the first fixed field it lacks, item2.
        auto missing = queryOn(db, "select item1 from Paystrip_TempItem where 1>2");
        missing->setFixedFields(fields);
        QCOMPARE(errorTextOf([&] { missing->open(); }), QStringLiteral("Field 'item2' not found"));
    }

    void untouchedNewRowIsDroppedWhenLeft()
    {
        TempDatabase db;
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('a', 1)");
        auto q = queryOn(db, Sql::SelectSalaryRows);
        q->setParam("ZhangTaoID", "1");
        q->open();
        // The appended row counts until it is left; moving to row 0 with nothing typed drops it
        // without writing.
        q->append();
        QCOMPARE(q->recordCount(), 2);
        q->setRecNo(0);
        QCOMPARE(q->recordCount(), 1);
        QCOMPARE(db.count("paystrip_main"), 1);
    }

    void transactionRollsBackUnlessCommitted()
    {
        TempDatabase db;
        auto q = queryOn(db, Sql::InsertAccountSet);
        {
            // Leaving this scope without commit rolls back the insert.
            Transaction t(*q);
            q->setSQL(Sql::InsertAccountSet);
            q->setParam("ZhangTaoName", "A");
            q->setParam("UserID", "1");
            q->exec();
        }
        QCOMPARE(db.count("SalaryZhangTao"), 0);
        {
            Transaction t(*q);
            q->setSQL(Sql::InsertAccountSet);
            q->setParam("ZhangTaoName", "A");
            q->setParam("UserID", "1");
            q->exec();
            // commit keeps the insert after t is destroyed.
            t.commit();
        }
        QCOMPARE(db.count("SalaryZhangTao"), 1);
    }

    // Rows written, changed and deleted inside a transaction that rolls back come back in memory as the
    // table has them again: the grid never shows a row that is not stored.
    void rollbackPutsTheRowsInMemoryBack()
    {
        TempDatabase db;
        // Trace: a, b, c are stored; row 0 becomes A, b is deleted, d is appended and posted, and
        // e is appended but not posted, giving A, c, d, e in memory.
        db.exec("insert into paystrip_main(item1, ZhangTaoID) values('a', 1), ('b', 1), ('c', 1)");
        auto q = queryOn(db, Sql::SelectSalaryRows);
        q->setParam("ZhangTaoID", "1");
        q->open();
        const int item1 = q->fieldIndex("item1");
        // Reads item1 of every row in memory, to compare with what the table holds.
        const auto names = [&] {
            QStringList out;
            for (int r = 0; r < q->recordCount(); ++r)
                out << q->text(r, item1);
            return out;
        };
        {
            Transaction t(*q);
            q->setRecNo(0);
            q->setFieldValue(item1, "A");
            q->post();
            q->setRecNo(1);
            q->deleteRecord();
            q->append();
            q->setFieldValue(item1, "d");
            q->setFieldValue("ZhangTaoID", "1");
            q->post();
            // Left being typed, never written: it stays.
            q->append();
            q->setFieldValue(item1, "e");
            QCOMPARE(names(), QStringList({ "A", "c", "d", "e" }));
        }
        // After rollback the stored rows read a, b, c again, and e, never written, stays last.
        QCOMPARE(names(), QStringList({ "a", "b", "c", "e" }));
        // The unposted row is still being inserted and is the current row, index 3.
        QCOMPARE(q->state(), Query::Insert);
        QCOMPARE(q->recNo(), 3);
        QCOMPARE(db.count("paystrip_main"), 3);
        // cancel drops e, and the table still holds only the original three rows.
        q->cancel();
        QCOMPARE(db.scalar("select group_concat(item1) from paystrip_main").toString(), QStringLiteral("a,b,c"));
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
