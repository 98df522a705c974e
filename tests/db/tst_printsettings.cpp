/*
 * Tests PrintSettingsStore against one user's row in Paystrip_LogItem. save keeps one row per
 * user, holding the latest values, and a refused insert keeps the earlier row. load passes each
 * stored number to a callback in a fixed order and returns a mode, or 0 with no row. A value that
 * is not a number stops load part way. defaults gives a complete Values, and loadAll records what
 * load applies.
 */
#include "TestSupport.h"

#include "core/Errors.h"
#include "db/PrintSettingsStore.h"

#include <QtTest>

using PrintSettingsStore::Setting;

namespace {
// Every field is text except name (a double) and areaType (an int); load hands them all back as
// doubles.
PrintSettingsStore::Values defaults()
{
    PrintSettingsStore::Values v;
    v.width = "70";
    v.name = 1;
    v.year = "2026";
    v.month = "12";
    v.area = "2";
    v.areaType = 2;
    v.fontSize = "9";
    v.left = "20";
    v.col = "8";
    v.height = "20";
    v.paperWidth = "241";
    v.paperHeight = "93";
    return v;
}

// mode is optional; when given, it receives load's return value.
QList<QPair<Setting, double>> loadAll(const QString& user, int* mode = nullptr)
{
    QList<QPair<Setting, double>> applied;
    const int m = PrintSettingsStore::load(user, [&](Setting s, double v) { applied << qMakePair(s, v); });
    if (mode)
        *mode = m;
    return applied;
}
} // namespace

class TestPrintSettings : public QObject
{
    Q_OBJECT
private slots:
    void saveTwiceKeepsOneRowWithTheSecondValues()
    {
        TempDatabase db;
        auto v = defaults();
        PrintSettingsStore::save("5", v, {});
        v.col = "12";
        v.areaType = 1;
        PrintSettingsStore::save("5", v, {});
        QCOMPARE(db.count("Paystrip_LogItem", "userid=5"), 1);
        int mode = -1;
        const auto applied = loadAll("5", &mode);
        // Mode 1 follows the second save's areaType of 1. Nine settings arrive: Name first, Col
        // sixth with 12 from the second save, PaperHeight last with 93.
        QCOMPARE(mode, 1);
        QCOMPARE(applied.size(), 9);
        QCOMPARE(applied[0], qMakePair(Setting::Name, 1.0));
        QCOMPARE(applied[5], qMakePair(Setting::Col, 12.0));
        QCOMPARE(applied[8], qMakePair(Setting::PaperHeight, 93.0));
        // name is a double in Values and is stored as a real, not text.
        QCOMPARE(db.scalar("select typeof(PrintName) from Paystrip_LogItem").toString(), QStringLiteral("real"));
    }

    void noRowAppliesNothing()
    {
        TempDatabase db;
        int mode = -1;
        QVERIFY(loadAll("5", &mode).isEmpty());
        QCOMPARE(mode, 0);
    }

    void valueThatIsNoNumberStopsTheLoad()
    {
        TempDatabase db;
        auto v = defaults();
        v.paperWidth = "1,000"; // as a numeric edit displays a thousand
        if (db.onServer()) {
            // The server's number columns take numbers only: the save is refused whole instead.
            PrintSettingsStore::save("5", defaults(), {});
            QVERIFY_THROWS_EXCEPTION(DbError, PrintSettingsStore::save("5", v, {}));
            // The server keeps the first save's width, 241.
            QCOMPARE(db.scalar("select PaperWidth from Paystrip_LogItem").toInt(), defaults().paperWidth.toInt());
            return;
        }
        PrintSettingsStore::save("5", v, {});
        QList<QPair<Setting, double>> applied;
        // load throws ConvertError at the first bad value; the values it already applied stay
        // applied.
        try {
            PrintSettingsStore::load("5", [&](Setting s, double value) { applied << qMakePair(s, value); });
            QFAIL("no error");
        } catch (const ConvertError& e) {
            QCOMPARE(e.text(), QStringLiteral("Could not convert variant of type (String) into type (Double)"));
        }
        QCOMPARE(applied.size(), 7); // everything before PaperWidth
    }

    void failedInsertKeepsTheStoredSettings()
    {
        TempDatabase db;
        PrintSettingsStore::save("5", defaults(), {});
        // Every insert into the table is refused. The earlier row, PrintCol 8, must survive, so
        // whatever save did to it is undone along with the failed insert.
        db.refuseWrites("Paystrip_LogItem", "INSERT", "", "full");
        auto v = defaults();
        v.col = "3";
        QVERIFY_THROWS_EXCEPTION(DbError, PrintSettingsStore::save("5", v, {}));
        QCOMPARE(db.count("Paystrip_LogItem"), 1);
        QCOMPARE(db.scalar("select PrintCol from Paystrip_LogItem").toInt(), 8);
    }
};

QTEST_GUILESS_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
