/*
 * Tests the form's print-layout settings against a fresh temporary database, with the session
 * signed in as user 17, which is the userid that the Paystrip_LogItem rows use. Each test either
 * seeds a row, through PrintSettingsStore::save or raw SQL, and then builds a MainWindow to check
 * what it loads, or edits the form and clicks the save button, then inspects the table and a
 * second MainWindow. Message boxes never block: a ScopedAnswerer records each one so that tests
 * can compare their texts. The test data passes values as strings, and the form's edits report
 * text, so every check compares displayed text.
 */
#include "TestSupport.h"

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/PrintSettingsStore.h"
#include "forms/MainWindow.h"
#include "widgets/MessageBox.h"
#include "widgets/NumericEdit.h"
#include "widgets/SkinSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestLayoutSettings : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function, so each test gets an empty database, the same signed-in
    // user and a new message-box log.
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        signInAs("clerk", "17", "pw");
        m_boxes = std::make_unique<MessageBox::ScopedAnswerer>();
    }
    // Tears down in the reverse order of init, which leaves the next test with no database, no
    // recorded boxes and no signed-in user.
    void cleanup()
    {
        m_boxes.reset();
        m_db.reset();
        resetSignIn();
    }

    // With no stored row for user 17, every control shows its built-in default and no message box
    // appears.
    void defaultsWithoutStoredRow()
    {
        // Neither department radio is checked, so both department inputs stay enabled.
        MainWindow form;
        QCOMPARE(form.itemsPerLineSpin->text(), QStringLiteral("8"));
        QCOMPARE(form.fontSizeSpin->text(), QStringLiteral("9"));
        QCOMPARE(form.boxWidthSpin->text(), QStringLiteral("70"));
        QCOMPARE(form.leftMarginSpin->text(), QStringLiteral("20"));
        QCOMPARE(form.boxHeightSpin->text(), QStringLiteral("20"));
        QCOMPARE(form.nameColumnSpin->text(), QStringLiteral("1"));
        QCOMPARE(form.departmentColumnSpin->text(), QStringLiteral("2"));
        QCOMPARE(form.paperWidthEdit->text(), QStringLiteral("241"));
        QCOMPARE(form.paperHeightEdit->text(), QStringLiteral("93"));
        QCOMPARE(form.headerTopEdit->text(), QStringLiteral("10"));
        QCOMPARE(form.tableTopEdit->text(), QStringLiteral("15"));
        QVERIFY(!form.departmentByColumnRadio->isChecked() && !form.departmentByNameRadio->isChecked());
        QVERIFY(form.departmentNameEdit->isEnabled() && form.departmentColumnSpin->isEnabled());
        QVERIFY(m_boxes->shown().isEmpty());
    }

    // The mode column is the stored PrintAreaType. Only 1 and 2 select a source, so any other
    // value, such as 7, checks neither radio.
    void storedModeSelectsDepartmentSource_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("byColumn");
        QTest::addColumn<bool>("byName");
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("by column") << 1 << true << false;
        QTest::newRow("by name") << 2 << false << true;
        QTest::newRow("unknown") << 7 << false << false;
    }
    // The department name edit is disabled only in by-column mode, and the column spin only in
    // by-name mode. The stored area "3" reaches the column spin whatever the mode.
    void storedModeSelectsDepartmentSource()
    {
        QFETCH(int, mode);
        QFETCH(bool, byColumn);
        QFETCH(bool, byName);
        PrintSettingsStore::Values v;
        v.width = "70", v.year = "2014", v.month = "2", v.area = "3", v.fontSize = "9", v.left = "20";
        v.col = "8", v.height = "20", v.paperWidth = "241", v.paperHeight = "93", v.areaType = mode;
        PrintSettingsStore::save("17", v, {});
        MainWindow form;
        QCOMPARE(form.departmentByColumnRadio->isChecked(), byColumn);
        QCOMPARE(form.departmentByNameRadio->isChecked(), byName);
        QCOMPARE(form.departmentNameEdit->isEnabled(), !byColumn);
        QCOMPARE(form.departmentColumnSpin->isEnabled(), !byName);
        QCOMPARE(form.departmentColumnSpin->text(), QStringLiteral("3"));
    }

    // Out-of-range stored numbers are clamped when loaded. For example PrintCol 50 shows as 20,
    // font size 3 as 5, width 200 as 100, PrintName 61 as 60 and PrintArea 0 as 1. Values already
    // in range, such as left 21 and paper 300 by 120, pass through unchanged.
    void storedValuesAreHeldToTheirRanges()
    {
        m_db->exec("insert into Paystrip_LogItem(userid, PrintWidth, PrintName, PrintArea, PrintAreaType, "
                   "PrintFontSize, PrintLeft, PrintCol, PrintHeight, PaperWidth, PaperHeight) "
                   "values(17, 200, 61, 0, 0, 3, 21, 50, 25, 300, 120)");
        MainWindow form;
        QCOMPARE(form.itemsPerLineSpin->text(), QStringLiteral("20"));
        QCOMPARE(form.fontSizeSpin->text(), QStringLiteral("5"));
        QCOMPARE(form.boxWidthSpin->text(), QStringLiteral("100"));
        QCOMPARE(form.nameColumnSpin->text(), QStringLiteral("60"));
        QCOMPARE(form.departmentColumnSpin->text(), QStringLiteral("1"));
        QCOMPARE(form.leftMarginSpin->text(), QStringLiteral("21"));
        QCOMPARE(form.paperWidthEdit->text(), QStringLiteral("300"));
        QCOMPARE(form.paperHeightEdit->text(), QStringLiteral("120"));
    }

    // Two saves in a row must leave one row for the user, not two, and each save reports success
    // on its own.
    void saveStoresOneRowAndTheNextStartRestoresIt()
    {
        {
            MainWindow form;
            form.itemsPerLineSpin->setValue(6);
            form.yearSpin->setValue(2020);
            form.headerTopEdit->setValue(30);
            form.departmentNameEdit->setText(QStringLiteral("财务部"));
            form.departmentByNameRadio->setChecked(true);
            form.saveSettingsButton->click();
            form.saveSettingsButton->click();
            QCOMPARE(m_boxes->texts(), QStringList({ "保存成功！", "保存成功！" }));
        }
        // The row is counted after the first form is destroyed, so it shows what the saves left
        // behind.
        QCOMPARE(m_db->count("Paystrip_LogItem", "userid=17"), 1);
        // PrintName is stored as a SQLite real, and the year typed into the form is stored even
        // though the next start ignores it.
        QCOMPARE(m_db->scalar("select typeof(PrintName) || ',' || PrintCol || ',' || PrintAreaType || ',' || "
                              "PrintYear from Paystrip_LogItem")
                     .toString(),
                 QStringLiteral("real,6,2,2020"));
        MainWindow form;
        QCOMPARE(form.itemsPerLineSpin->text(), QStringLiteral("6"));
        QVERIFY(form.departmentByNameRadio->isChecked());
        // Year, month, the offsets and the department name always start afresh.
        QCOMPARE(form.yearSpin->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(form.headerTopEdit->text(), QStringLiteral("10"));
        QCOMPARE(form.departmentNameEdit->text(), QString());
    }

    // A thousand shows as "1,000"; what is stored must still read back as a number.
    // The slip's style is saved by the same button and restored at the next start; plain by default.
    void slipStyleIsSavedAndRestored()
    {
        // Two account items are seeded so the emphasis combo has entries to offer. By default it
        // offers the second one, and it can be switched to the first.
        AccountSets::save(
            "A", "17", { { 0, 70, "item1", QStringLiteral("姓名") }, { 1, 70, "item2", QStringLiteral("实发工资") } });
        {
            MainWindow form;
            // A fresh user starts with the first paper style and with every slip option switched
            // off.
            QCOMPARE(form.paperStyleCombo->currentText(), QStringLiteral("连续纸"));
            for (QCheckBox* box :
                 { form.titleCheck, form.labelsCheck, form.hideZeroCheck, form.alignAmountsCheck, form.emphasisCheck })
                QVERIFY(!box->isChecked());
            QCOMPARE(form.emphasisCombo->currentText(), QStringLiteral("实发工资")); // offered when switched on
            // Changes each style setting away from its default, so the reload below proves that
            // every one of them was saved.
            form.paperStyleCombo->setCurrentIndex(1);
            form.titleCheck->setChecked(true);
            form.titleEdit->setText(QStringLiteral("某公司"));
            form.labelsCheck->setChecked(true);
            form.hideZeroCheck->setChecked(true);
            form.alignAmountsCheck->setChecked(true);
            form.emphasisCheck->setChecked(true);
            form.emphasisCombo->setCurrentText(QStringLiteral("姓名"));
            form.saveSettingsButton->click();
            QCOMPARE(m_boxes->texts(), QStringList{ "保存成功！" });
        }
        // The second form reads the row saved by the first form, which the block has already
        // destroyed.
        MainWindow form;
        QCOMPARE(form.paperStyleCombo->currentText(), QStringLiteral("A4 多张"));
        QVERIFY(form.titleCheck->isChecked() && form.labelsCheck->isChecked() && form.hideZeroCheck->isChecked()
                && form.alignAmountsCheck->isChecked() && form.emphasisCheck->isChecked());
        QCOMPARE(form.titleEdit->text(), QStringLiteral("某公司"));
        QCOMPARE(form.emphasisCombo->currentText(), QStringLiteral("姓名"));
    }

    // A width of 1200 is shown with a thousands separator, and a negative height is shown in
    // parentheses. After saving, a new form reads both back with no conversion error.
    void largePaperSizesSurviveTheRoundTrip()
    {
        {
            MainWindow form;
            form.paperWidthEdit->setValue(1200);
            form.paperHeightEdit->setValue(-5);
            QCOMPARE(form.paperWidthEdit->text(), QStringLiteral("1,200"));
            form.saveSettingsButton->click();
        }
        // Clears the save's success box, so the check below sees only what loading reported.
        m_boxes->clear();
        MainWindow form;
        QVERIFY(m_boxes->shown().isEmpty());
        QCOMPARE(form.paperWidthEdit->text(), QStringLiteral("1,200"));
        QCOMPARE(form.paperHeightEdit->text(), QStringLiteral("(5)"));
    }

    // PaperWidth holds the text '1,000', which cannot be read as a double. Loading reports the
    // conversion error and stops there.
    void unreadableStoredValueIsReported()
    {
        m_db->exec("insert into Paystrip_LogItem(userid, PrintWidth, PrintName, PrintArea, PrintAreaType, "
                   "PrintFontSize, PrintLeft, PrintCol, PrintHeight, PaperWidth, PaperHeight) "
                   "values(17, 90, 1, 2, 1, 9, 20, 4, 20, '1,000', 93)");
        MainWindow form;
        QCOMPARE(m_boxes->texts(), QStringList({ "Could not convert variant of type (String) into type (Double)" }));
        QCOMPARE(form.itemsPerLineSpin->text(), QStringLiteral("4")); // set before the bad value
        QCOMPARE(form.paperWidthEdit->text(), QStringLiteral("241"));
        // PrintAreaType 1 would check the by-column radio, so an unchecked radio shows that
        // loading halted before the area type was applied.
        QVERIFY(!form.departmentByColumnRadio->isChecked());
    }

    // A first save stores the defaults, including PrintCol 8. The trigger then aborts every
    // insert, so the second save fails with the trigger's own message and no success box.
    void failedSaveSaysNoSuccessAndKeepsTheStoredRow()
    {
        MainWindow form;
        form.saveSettingsButton->click();
        m_db->exec("CREATE TRIGGER refuse BEFORE INSERT ON Paystrip_LogItem BEGIN SELECT RAISE(ABORT, 'full'); END");
        m_boxes->clear();
        form.itemsPerLineSpin->setValue(3);
        form.saveSettingsButton->click();
        QCOMPARE(m_boxes->texts(), QStringList({ "full" }));
        // The second save reached an INSERT, since the trigger fired, yet the earlier row with
        // PrintCol 8 is still there.
        QCOMPARE(m_db->scalar("select PrintCol from Paystrip_LogItem where userid=17").toInt(), 8);
    }

private:
    // Replaced for each test in init. Its helpers let tests run raw SQL and read counts and
    // scalars.
    std::unique_ptr<TempDatabase> m_db;
    // Records each message box that the form shows, so that tests can compare the texts in the
    // order they appeared.
    std::unique_ptr<MessageBox::ScopedAnswerer> m_boxes;
};

// Supplies main() to run every private slot as a test. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestLayoutSettings)
#include "tst_layoutsettings.moc"
