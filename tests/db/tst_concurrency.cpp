// Several clerks on one database at once, each a process of its own (this test program started again
// with a --child-... command), as two offices' machines would be.

#include "TestSupport.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/PrintSettingsStore.h"
#include "db/Query.h"
#include "db/Statements.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QVBoxLayout>
#include <QtTest>
#include <cstdio>

namespace {

// --child-paste CONNECTION SET ROWS: pastes ROWS rows into the set through the salary grid, as the main
// window has it (stamped and guarded by the set); prints each report, then "stored N".
int pasteChild(const QStringList& args)
{
    const QString connection = args[2];
    const QString set = args[3];
    const int rows = args[4].toInt();
    Query query;
    query.setConnectionString(connection);
    query.setSQL(Sql::SelectSalaryRows);
    query.setParam("ZhangTaoID", set);
    query.setWriteGuard(Sql::LockAccountSet, set, AccountSets::SetGoneMessage);
    query.beforePost = [set](Query& q) { q.setFieldValue("ZhangTaoID", set); };
    query.open();
    QWidget form;
    auto* grid = new DataGrid(&form);
    (new QVBoxLayout(&form))->addWidget(grid);
    grid->setQuery(&query);
    for (int c = 1; c <= 3; ++c)
        grid->addColumn(QStringLiteral("item%1").arg(c), 70, QStringLiteral("项目%1").arg(c));
    grid->setWriteChunk(100, 0);
    form.show();
    QApplication::setActiveWindow(&form);
    grid->setFocus();
    QString text;
    for (int r = 0; r < rows; ++r)
        text += QStringLiteral("员工%1\t%2\t%3\r\n").arg(r).arg(r * 10).arg(set);
    QGuiApplication::clipboard()->setText(text);
    MessageBox::ScopedAnswerer reports;
    std::printf("pasting\n");
    std::fflush(stdout);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(grid, &press);
    for (const QString& t : reports.texts())
        std::printf("report: %s\n", t.toUtf8().constData());
    std::printf("stored %d\n", query.recordCount() - (query.state() == Query::Insert ? 1 : 0));
    return 0;
}

// --child-settings CONNECTION EMPLOYEE VALUE ROUNDS: saves the layout settings ROUNDS times, every
// number in them VALUE.
int settingsChild(const QStringList& args)
{
    Session::connectionString = args[2];
    const QString value = args[4];
    PrintSettingsStore::Values v;
    v.width = v.year = v.month = v.area = v.fontSize = v.left = v.col = v.height = v.paperWidth = v.paperHeight = value;
    v.name = value.toDouble();
    v.areaType = value.toInt();
    for (int i = 0, rounds = args[5].toInt(); i < rounds; ++i)
        PrintSettingsStore::save(args[3], v, {});
    return 0;
}

// --child-sets CONNECTION COUNT: saves sets "S0".."S<COUNT-1>"; prints "taken N" for the names another
// clerk had.
int setsChild(const QStringList& args)
{
    Session::connectionString = args[2];
    int taken = 0;
    for (int i = 0, n = args[3].toInt(); i < n; ++i) {
        try {
            AccountSets::save(QStringLiteral("S%1").arg(i), "1", { { 0, 70, "item1", "姓名" } });
        } catch (const AppError& e) {
            if (e.text() != AccountSets::NameTakenMessage)
                throw;
            ++taken;
        }
    }
    std::printf("taken %d\n", taken);
    return 0;
}

int child(const QStringList& args)
{
    try {
        if (args[1] == "--child-paste")
            return pasteChild(args);
        if (args[1] == "--child-settings")
            return settingsChild(args);
        if (args[1] == "--child-sets")
            return setsChild(args);
    } catch (const AppError& e) {
        std::printf("error: %s\n", e.text().toUtf8().constData());
        return 1;
    }
    return 2;
}

std::unique_ptr<QProcess> startChild(const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), args);
    return p;
}

QString finish(QProcess& p)
{
    p.waitForFinished(300000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void addSet(const TempDatabase& db, const QString& name)
{
    db.exec(QStringLiteral("insert into SalaryZhangTao(ZhangTaoName, UserID) values('%1', 1)").arg(name));
}

} // namespace

class TestConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void twoClerksPasteIntoTwoSetsAtOnce()
    {
        TempDatabase db;
        addSet(db, "一部");
        addSet(db, "二部");
        auto first = startChild({ "--child-paste", db.connectionString(), "1", "10000" });
        auto second = startChild({ "--child-paste", db.connectionString(), "2", "10000" });
        QCOMPARE(finish(*first), QStringLiteral("pasting\nstored 10000\n"));
        QCOMPARE(finish(*second), QStringLiteral("pasting\nstored 10000\n"));
        QCOMPARE(db.count("paystrip_main", "ZhangTaoID=1"), 10000);
        QCOMPARE(db.count("paystrip_main", "ZhangTaoID=2"), 10000);
        QCOMPARE(db.count("paystrip_main", "item3 <> cast(ZhangTaoID as text)"), 0);
        QCOMPARE(db.count("paystrip_main"), 20000);
    }

    // The later save wins, whole: one row for the user, every value from the same save.
    void concurrentSettingsSavesLeaveOneWholeRow()
    {
        TempDatabase db;
        db.addUser("clerk", "王芳", "4", "p");
        auto first = startChild({ "--child-settings", db.connectionString(), "4", "111", "40" });
        auto second = startChild({ "--child-settings", db.connectionString(), "4", "222", "40" });
        QCOMPARE(finish(*first), QString());
        QCOMPARE(finish(*second), QString());
        QCOMPARE(db.count("Paystrip_LogItem"), 1);
        QCOMPARE(db.count("Paystrip_SlipStyle"), 1);
        const int width = db.scalar("select PrintWidth from Paystrip_LogItem").toInt();
        QVERIFY(width == 111 || width == 222);
        QCOMPARE(db.count("Paystrip_LogItem", QStringLiteral("PrintCol=%1 and PaperHeight=%1").arg(width)), 1);
    }

    // Two clerks saving sets of the same names at once: each name is taken once, the other clerk is told.
    void sameSetNameIsTakenOnce()
    {
        TempDatabase db;
        auto first = startChild({ "--child-sets", db.connectionString(), "30" });
        auto second = startChild({ "--child-sets", db.connectionString(), "30" });
        const QString a = finish(*first);
        const QString b = finish(*second);
        QVERIFY2(a.startsWith("taken ") && b.startsWith("taken "), qPrintable(a + b));
        QCOMPARE(a.mid(6).toInt() + b.mid(6).toInt(), 30);
        QCOMPARE(db.count("SalaryZhangTao"), 30);
        QCOMPARE(db.scalar("select count(distinct ZhangTaoName) from SalaryZhangTao").toInt(), 30);
        QCOMPARE(db.count("Paystrip_Order"), 30);
    }

    // A set deleted while another clerk pastes into it: the clerk is told, and no row outlives its set.
    void setDeletedWhilePastedInto()
    {
        TempDatabase db;
        addSet(db, "一部");
        Session::connectionString = db.connectionString();
        auto paster = startChild({ "--child-paste", db.connectionString(), "1", "20000" });
        QVERIFY(paster->waitForReadyRead(60000));
        AccountSets::remove("1");
        const QString out = finish(*paster);
        QCOMPARE(db.count("paystrip_main"), 0);
        QCOMPARE(db.count("SalaryZhangTao"), 0);
        // Unless the paste was done before the set went, the clerk heard why the rest was not stored.
        if (!out.contains("stored 20000"))
            QVERIFY2(out.contains("report: " + AccountSets::SetGoneMessage), qPrintable(out));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]).startsWith("--child-"))
        return child(app.arguments());
    TestConcurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrency.moc"
