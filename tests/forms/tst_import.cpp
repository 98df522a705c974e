/*
 * Exercises importing spreadsheet and CSV files into the salary form through ImportDialog, with a
 * fresh database and the clerk signed in as user 17. Tests replace MainWindow's chooseImportFile
 * with a fixture path. They replace execDialog with a lambda that checks the dialog and clicks it
 * in place of showing it. They then compare the recorded boxes, the grid cells and the
 * paystrip_main rows. File columns map to a set's items by matching header text to caption.
 * Columns with no caption are listed as not imported, and captions with no column stay blank.
 */
#include "TestSupport.h"

#include "db/AccountSets.h"
#include "db/Query.h"
#include "forms/ImportDialog.h"
#include "forms/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/ValueComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

namespace {

QString fixture(const char* name)
{
    // Test data is looked up in ../data by QFINDTESTDATA.
    return QFINDTESTDATA(QStringLiteral("../data/%1").arg(QLatin1String(name)));
}

// Builds one caption per text at order i, width 70 and field item(i+1). For example, {"a","b"}
// gives item1 "a" and item2 "b".
QVector<AccountSets::Caption> captions(const QStringList& texts)
{
    QVector<AccountSets::Caption> out;
    for (int i = 0; i < texts.size(); ++i)
        out << AccountSets::Caption{ i, 70, QStringLiteral("item%1").arg(i + 1), texts[i] };
    return out;
}

// Reads the EditRole text of every column in the row, so cells compare as stored text.
QStringList gridRow(DataGrid* grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->model()->index(row, c).data(Qt::EditRole).toString();
    return cells;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        signInAs("clerk", "17", "pw");
        m_boxes = std::make_unique<MessageBox::ScopedAnswerer>();
    }
    void cleanup()
    {
        m_boxes.reset();
        m_db.reset();
        resetSignIn();
    }

    // The clerk's way: the button, the dialog's first look, "导入"; the rows come below the stored ones.
    void importIntoTheShownSet()
    {
        const int set = AccountSets::save("五月", "17", captions({ "姓名", "部门", "实发工资", "扣款(元)", "岗位" }));
        // The stored row stays at grid row 0, so the imported rows appear from row 1 on.
        m_db->exec(QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('早先', %1)").arg(set));
        MainWindow form;
        form.chooseImportFile = [](QWidget*) { return fixture("libreoffice.xlsx"); };
        bool shown = false;
        form.execDialog = [&](QDialog& d) {
            auto* dialog = qobject_cast<ImportDialog*>(&d);
            QVERIFY(dialog);
            shown = true;
            QCOMPARE(dialog->sheetCombo->count(), 2);
            // Preview rows keep the file's own row numbers, so the fourth preview row is headed 5.
            QCOMPARE(dialog->previewTable->rowCount(), 4); // rows 1, 2, 3 and 5: the file has no row 4
            QCOMPARE(dialog->previewTable->verticalHeaderItem(3)->text(), QStringLiteral("5"));
            QCOMPARE(dialog->headerRowSpin->value(), 1);
            QVERIFY(!dialog->newSetCheck->isChecked());
            // Mapping row 4 is matched to the caption of the same name, while row 2 shows the skip
            // marker.
            QCOMPARE(dialog->mappingTable->item(4, 2)->text(), QStringLiteral("扣款(元)"));
            QCOMPARE(dialog->mappingTable->item(2, 2)->text(), QStringLiteral("（跳过）"));
            QVERIFY(dialog->notesLabel->text().contains(QStringLiteral("留空的工资项目：岗位")));
            dialog->importButton->click();
        };
        form.importExcelButton->click();
        QVERIFY(shown);
        // Three rows are imported, and every header column without a matching caption is named.
        QCOMPARE(m_boxes->texts(),
                 QStringList{
                     "已导入 3 "
                     "行工资数据。\n没有对应工资项目、未导入的列：基本工资、绩效奖金、比例、入职日期、在职、备注" });
        // The 1 stored row plus the 3 imported rows make 4.
        QCOMPARE(form.salaryRows->recordCount(), 4);
        QCOMPARE(gridRow(form.salaryGrid, 1), (QStringList{ "张三", "销售部", "6,034.50", "200", "" }));
        QCOMPARE(gridRow(form.salaryGrid, 2), (QStringList{ "李四", "", "17,145.93", "0", "" }));
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(set)), 4);
        QCOMPARE(m_db->scalar("select item4 from paystrip_main where item1='王五'").toString(), QStringLiteral("1001"));
    }

    // The header makes the set: when none is shown, or when the clerk ticks "新建帐套".
    void newSetFromTheHeader_data()
    {
        QTest::addColumn<bool>("setShown");
        QTest::newRow("no set shown") << false;
        QTest::newRow("ticked over a shown set") << true;
    }
    void newSetFromTheHeader()
    {
        QFETCH(bool, setShown);
        if (setShown)
            AccountSets::save("旧帐套", "17", captions({ "姓名" }));
        MainWindow form;
        form.chooseImportFile = [](QWidget*) { return fixture("openpyxl.xlsx"); };
        form.execDialog = [&](QDialog& d) {
            auto* dialog = qobject_cast<ImportDialog*>(&d);
            // The new-set checkbox is enabled only when a set is shown.
            QCOMPARE(dialog->newSetCheck->isEnabled(), setShown);
            dialog->newSetCheck->setChecked(true);
            // The proposed name starts as the sheet's name.
            QCOMPARE(dialog->newSetNameEdit->text(), QStringLiteral("工资")); // the sheet's name to start with
            dialog->newSetNameEdit->setText(QStringLiteral("六月"));
            dialog->importButton->click();
        };
        form.importExcelButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "已导入 3 行工资数据。" });
        QCOMPARE(form.accountSetCombo->text(), QStringLiteral("六月"));
        QStringList titles;
        for (int c = 0; c < form.salaryGrid->columnCount(); ++c)
            titles << form.salaryGrid->column(c).title;
        // Each header column becomes a caption of the new set, in file order.
        QCOMPARE(titles,
                 (QStringList{ "姓名", "部门", "基本工资", "奖金", "合计", "发放日期", "比例", "在职", "备注" }));
        QCOMPARE(form.salaryRows->recordCount(), 3);
        // Values arrive as text: formatted numbers, date-times and booleans as in the file, and a
        // missing cell empty.
        QCOMPARE(gridRow(form.salaryGrid, 1),
                 (QStringList{ "钱七", "", "5200.5", "1,234,567", "", "2024-05-31 08:30:00", "0.3", "FALSE",
                               "2024-06-01" }));
        QCOMPARE(gridRow(form.salaryGrid, 2).first(), QStringLiteral("孙八"));
    }

    // What the clerk must fix is said through the guard; the dialog stays and nothing is stored.
    void refusals_data()
    {
        QTest::addColumn<bool>("newSet");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("name taken by another user") << true << "别人的" << 1 << "已存在相同的帐套名称，请检查！";
        QTest::newRow("no name") << true << "" << 1 << "请输入帐套名称！";
        // With header row 2, no header text matches any of the set's two captions.
        QTest::newRow("no caption matched")
            << false << "" << 2 << "表头没有一列与帐套“五月”的工资项目同名，未导入。请检查表头行，或新建帐套。";
    }
    void refusals()
    {
        QFETCH(bool, newSet);
        QFETCH(QString, name);
        QFETCH(int, headerRow);
        QFETCH(QString, message);
        // User 99 owns the name the first data row tries to reuse.
        AccountSets::save("别人的", "99", {});
        AccountSets::save("五月", "17", captions({ "姓名", "部门" }));
        MainWindow form;
        form.chooseImportFile = [](QWidget*) { return fixture("libreoffice.xls"); };
        form.execDialog = [&](QDialog& d) {
            auto* dialog = qobject_cast<ImportDialog*>(&d);
            dialog->newSetCheck->setChecked(newSet);
            dialog->newSetNameEdit->setText(name);
            dialog->headerRowSpin->setValue(headerRow);
            dialog->importButton->click();
            // The dialog stays open after a refusal, so its result is still Rejected.
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        };
        form.importExcelButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ message });
        QCOMPARE(m_db->count("paystrip_main"), 0);
        // The two seeded sets remain, and none is added.
        QCOMPARE(m_db->count("SalaryZhangTao"), 2);
    }

    void cancelledDialogImportsNothing()
    {
        AccountSets::save("五月", "17", captions({ "姓名" }));
        MainWindow form;
        form.chooseImportFile = [](QWidget*) { return fixture("gbk.csv"); };
        form.execDialog = [](QDialog& d) { qobject_cast<ImportDialog*>(&d)->cancelButton->click(); };
        form.importExcelButton->click();
        QVERIFY(m_boxes->texts().isEmpty());
        QCOMPARE(m_db->count("paystrip_main"), 0);
    }

    void unreadableFileIsReported()
    {
        MainWindow form;
        form.chooseImportFile = [](QWidget*) { return fixture("not-a-zip.xlsx"); };
        // An unreadable file is reported before any dialog; reaching execDialog fails the test.
        form.execDialog = [](QDialog&) { QFAIL("no dialog for a file that cannot be read"); };
        form.importExcelButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "“not-a-zip.xlsx”不是 Excel 或 WPS 工作簿，无法读取。" });
    }

    // A CSV dropped on the salary grid goes through the same dialog; other drops are not taken.
    void droppedFile()
    {
        AccountSets::save("五月", "17", captions({ "姓名", "备注" }));
        MainWindow form;
        int dialogs = 0;
        form.execDialog = [&](QDialog& d) {
            ++dialogs;
            qobject_cast<ImportDialog*>(&d)->importButton->click();
        };
        QWidget* target = form.salaryGrid->viewport();
        // Sends a drag-enter and, if it is refused, stops before dropping. After the drop it
        // processes events so the import dialog can run.
        const auto drop = [&](const QString& path) {
            QMimeData data;
            data.setUrls({ QUrl::fromLocalFile(path) });
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &dropped);
            QCoreApplication::processEvents();
            return dropped.isAccepted();
        };
        // A non-CSV file is refused at drag-enter, so no dialog opens.
        QVERIFY(!drop(QFINDTESTDATA("../data/make_fixtures.py")));
        QVERIFY(drop(fixture("utf8-bom.csv")));
        QCOMPARE(dialogs, 1);
        QCOMPARE(m_boxes->texts(),
                 QStringList{ "已导入 3 行工资数据。\n没有对应工资项目、未导入的列：部门、基本工资" });
        // Doubled quotes inside a quoted CSV field come through as single quote characters.
        QCOMPARE(gridRow(form.salaryGrid, 0), (QStringList{ "张三", "说\"明\"" }));
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<MessageBox::ScopedAnswerer> m_boxes;
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
