/*
 * Runs the payslip-admin import command as a child process against a throwaway database and checks
 * its exit code, stdout, stderr and the rows it leaves behind. init gives each test a fresh
 * TempDatabase with one user and a three-item account set, and cleanup drops it, so no test sees
 * another's rows. The refusal cases are table-driven: each data row lists the options that follow
 * the database path and the expected stderr message, and a leading @ in an option stands for a
 * file under ../data.
 */
#include "TestSupport.h"

#include "db/AccountSets.h"

#include <QProcess>
#include <QtTest>

namespace {

// QFINDTESTDATA looks for the path relative to the test's source and build folders, and gives an
// empty string with a warning when the file cannot be found.
QString fixture(const char* name)
{
    return QFINDTESTDATA(QStringLiteral("../data/%1").arg(QLatin1String(name)));
}

} // namespace

// payslip-admin import: the program's reader, mapping and writer from the command line.
class TestAdminImport : public QObject
{
    Q_OBJECT
private slots:
    // Stops the whole suite when PAYSLIP_ADMIN is unset, and names ctest as the way to run it.
    void initTestCase() { QVERIFY2(!qEnvironmentVariableIsEmpty("PAYSLIP_ADMIN"), "run through ctest"); }
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->addUser("clerk", "王芳", "17", "pw");
        // The set's three items use columns item1 to item3 under these captions. Only header cells
        // with one of these captions are imported, and every other header is listed as skipped.
        AccountSets::save("五月", "17",
                          { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "实发工资" }, { 2, 70, "item3", "岗位" } });
    }
    void cleanup() { m_db.reset(); }

    void importsIntoASet()
    {
        const Run r = admin({ "import", m_db->path(), "--user", "clerk", "--set", "五月", "--from",
                              fixture("libreoffice.xlsx"), "--sheet", "五月工资" });
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out,
                 QStringLiteral("3 rows imported\nskipped columns: 部门, 基本工资, 绩效奖金, 扣款（元）, 比例, "
                                "入职日期, 在职, 备注\n"));
        // group_concat joins all stored rows into one string, so one comparison checks both the
        // names and the amounts. The amounts keep their grouping commas, which shows they are
        // stored as text.
        QCOMPARE(m_db->scalar("select group_concat(item1 || '=' || item2, ' ') from paystrip_main").toString(),
                 QStringLiteral("张三=6,034.50 李四=17,145.93 王五=1,999.50"));
    }

    void createsASetFromTheHeader()
    {
        // --create-set builds a new set from the file's header row instead of matching an existing
        // one. It gets ZhangTaoID 2, the next id after the set made in init.
        const Run r = admin({ "import", m_db->path(), "--user", "clerk", "--set", "GBK", "--from", fixture("gbk.csv"),
                              "--create-set" });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("3 rows imported\n"));
        QCOMPARE(m_db->scalar("select group_concat(ColCaption, '|') from Paystrip_Order where ZhangTaoID=2").toString(),
                 QStringLiteral("姓名|部门|基本工资|备注"));
        // A field that holds a comma stays one cell.
        QCOMPARE(m_db->scalar("select item2 from paystrip_main where item1='张三'").toString(),
                 QStringLiteral("销售部,一组"));
    }

    // One line on stderr, exit code 2, and nothing stored.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown user") << QStringList{
            "--user", "nobody", "--set", "五月", "--from", "@libreoffice.xlsx"
        } << "unknown user 'nobody'";
        QTest::newRow("unknown set") << QStringList{ "--user", "clerk", "--set", "六月", "--from", "@libreoffice.xlsx" }
                                     << "没有名为“六月”的帐套";
        QTest::newRow("set exists already")
            << QStringList{ "--user", "clerk", "--set", "五月", "--from", "@gbk.csv", "--create-set" }
            << "已存在相同的帐套名称，请检查！";
        QTest::newRow("no caption matched")
            << QStringList{ "--user", "clerk", "--set", "五月", "--from", "@libreoffice.xlsx", "--header-row", "2" }
            << "表头没有一列与帐套“五月”的工资项目同名";
        QTest::newRow("unreadable file") << QStringList{
            "--user", "clerk", "--set", "五月", "--from", "@truncated.xlsx"
        } << "“truncated.xlsx”已损坏或不完整";
        QTest::newRow("no such sheet") << QStringList{ "--user",           "clerk",   "--set", "五月", "--from",
                                                       "@libreoffice.xls", "--sheet", "3" }
                                       << "“libreoffice.xls”里没有工作表“3”";
        // Zero is refused with the same message as a value that is not a number.
        QTest::newRow("header row") << QStringList{ "--user", "clerk",    "--set",        "五月",
                                                    "--from", "@gbk.csv", "--header-row", "0" }
                                    << "--header-row must be a whole number";
    }
    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        // An option starting with @ is replaced by that fixture's full path, and every other
        // option passes through unchanged.
        for (QString& o : options)
            if (o.startsWith('@'))
                o = fixture(o.mid(1).toLatin1());
        const Run r = admin(QStringList{ "import", m_db->path() } + options);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("payslip-admin: " + message), qPrintable(r.err));
        // Exactly one newline: the refusal is a single line.
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(r.out, QString());
        // Together these show the refusal stored nothing. There are no salary rows, and
        // SalaryZhangTao still holds only the set from init, even in the --create-set case.
        QCOMPARE(m_db->count("paystrip_main"), 0);
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
    }

private:
    std::unique_ptr<TempDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestAdminImport)
#include "tst_adminimport.moc"
