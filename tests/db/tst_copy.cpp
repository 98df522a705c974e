#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/DatabaseCopy.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QtTest>

namespace {
QString connectionOf(const QString& database)
{
    return database.startsWith("postgresql://") ? database : connectionStringFor(database);
}

void run(const QString& database, const QString& sql)
{
    Query q;
    q.setConnectionString(connectionOf(database));
    q.setSQL(sql);
    q.exec();
}

// A bit of everything a clerk's database holds: two users, sets with definitions and rows (Chinese
// text, empty cells, a deleted row's gap in the keys), layout settings and a slip style.
void fill(const QString& database)
{
    for (const char* sql : {
             "insert into UserInfo(UserID, MDPassword, IsEnabled, UserName, EmployeeID, ComputerName) "
             "values('demo', 'ABC', 1, '演示', 1, 'pc1'), ('Wang', 'DEF', 0, '王芳', 2, null)",
             "insert into SalaryZhangTao(ZhangTaoName, UserID) values('2026年12月工资', 1), ('奖金', 2)",
             "insert into Paystrip_Order(ColOrder, ColWidth, ColName, ColCaption, ZhangTaoID) "
             "values(0, 70, 'item1', '姓名', 1), (1, 120, 'item2', '应发|基本工资', 1), (0, 70, 'item1', '姓名', 2)",
             "insert into paystrip_main(item1, item2, item60, ZhangTaoID) "
             "values('张三', '1234.50', null, 1), ('gone', '', '', 1), ('李四', '-0.5', 'x''y', 1), ('王五', null, '', "
             "2)",
             "delete from paystrip_main where item1='gone'",
             "insert into Paystrip_TempItem(item1, item2, userid) values('姓名', '实发', 1)",
             "insert into Paystrip_LogItem(userid, PrintWidth, PrintName, PrintYear, PrintMonth, PrintArea, "
             "PrintAreaType, PrintFontSize, PrintLeft, PrintCol, PrintHeight, PaperWidth, PaperHeight) "
             "values(1, 70, 1.5, 2026, 12, 2, 2, 9, 10, 8, 12, 241, 93)",
             "insert into Paystrip_SlipStyle(userid, PaperStyle, ShowTitle, TitleText, ShowLabels, HideZero, "
             "AlignAmounts, Emphasis, EmphasisCaption) values(1, 1, 1, '工资条', 0, 1, 1, 1, '实发')",
         })
        run(database, QString::fromUtf8(sql));
}

// A database file beside the test's database, filled.
QString filledFile(const TempDatabase& db)
{
    const QString path = db.folder() + "source.mdb";
    Schema::createDatabase(path);
    fill(path);
    return path;
}

// Every row of every table as text, in key order: what two databases must agree on.
QStringList dump(const QString& database)
{
    QStringList rows;
    for (const QString& table : Schema::tableNames()) {
        Query q;
        q.setConnectionString(connectionOf(database));
        q.setSQL(QStringLiteral("select * from %1").arg(table));
        q.open();
        QStringList lines;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < q.fieldCount(); ++f) {
                const QVariant v = q.value(r, f);
                // A number is the same number on both engines, whatever width it is held in.
                const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                    || v.typeId() == QMetaType::Int;
                cells << q.field(f).name.toLower() + '='
                        + (v.isNull()   ? QStringLiteral("<null>")
                               : number ? QString::number(v.toDouble(), 'g', 15)
                                        : Query::asText(v));
            }
            lines << cells.join('|');
        }
        lines.sort();
        rows << table + ": " + QString::number(lines.size()) << lines;
    }
    return rows;
}
} // namespace

class TestCopy : public QObject
{
    Q_OBJECT
private slots:
    // A file goes to the database under test (the server in the _pg run) and comes back to a new file:
    // every row of every table the same, keys kept, and new rows go on after them.
    void copiesEveryRowBothWays()
    {
        TempDatabase db;
        const QString source = filledFile(db);
        const QStringList original = dump(source);

        const DatabaseCopy::Counts there = DatabaseCopy::copy(source, db.path(), false);
        QCOMPARE(there.size(), Schema::tableNames().size());
        QCOMPARE(there[3], qMakePair(QStringLiteral("paystrip_main"), qint64(3)));
        QCOMPARE(dump(db.path()), original);

        const QString back = db.folder() + "back.mdb";
        DatabaseCopy::copy(db.path(), back, false);
        QCOMPARE(dump(back), original);

        const int id = AccountSets::save("新帐套", "1", { { 0, 70, "item1", "姓名" } });
        QCOMPARE(id, 3);
        run(db.path(), "insert into paystrip_main(item1, ZhangTaoID) values('赵六', 3)");
        QCOMPARE(db.scalar("select max(ID) from paystrip_main").toInt(), 5);
    }

    void targetWithDataIsRefusedUnlessReplaced()
    {
        TempDatabase db;
        const QString source = filledFile(db);
        db.addUser("other", "别人", "9", "p");
        const QStringList before = dump(db.path());

        const QString refusal = errorTextOf([&] { DatabaseCopy::copy(source, db.path(), false); });
        QVERIFY2(refusal.contains("already holds data (UserInfo)"), qPrintable(refusal));
        QVERIFY(!refusal.contains(":" + QUrl(db.path()).password() + "@") || QUrl(db.path()).password().isEmpty());
        QCOMPARE(dump(db.path()), before);

        DatabaseCopy::copy(source, db.path(), true);
        QCOMPARE(dump(db.path()), dump(source));
    }

    // A row the target cannot hold stops the copy with its table and place; the target stays as it was.
    void failedCopyLeavesTheTargetAsItWas()
    {
        TempDatabase db;
        const QString source = filledFile(db);
        db.refuseWrites("Paystrip_Order", "INSERT", "NEW.ColOrder = 1", "no room");
        const QString failure = errorTextOf([&] { DatabaseCopy::copy(source, db.path(), false); });
        QVERIFY2(failure.startsWith(QStringLiteral("Paystrip_Order 第 2 行：")), qPrintable(failure));
        QVERIFY2(failure.contains("no room"), qPrintable(failure));
        QCOMPARE(db.count("UserInfo"), 0);
        QCOMPARE(db.count("SalaryZhangTao"), 0);
    }

    void adminCopyPrintsTheCounts()
    {
        TempDatabase db;
        const QString source = filledFile(db);
        Run r = admin({ "copy", source, db.path() });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QRegularExpression("paystrip_main +3 rows\n")), qPrintable(r.out));
        r = admin({ "copy", source, db.path() });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("--replace"), qPrintable(r.err));
        QCOMPARE(admin({ "copy", source, db.path(), "--replace" }).code, 0);
        QCOMPARE(admin({ "copy", db.folder() + "none.mdb", db.path() }).code, 2);
        QCOMPARE(admin({ "copy", source }).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestCopy)
#include "tst_copy.moc"
