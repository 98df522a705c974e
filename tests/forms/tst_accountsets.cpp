/*
 * Exercises the salary form end to end against a fresh temporary database for each test. init
 * creates the database, signs in as user id 17 and installs a message-box answerer that records
 * the text of each box shown. Tests seed account sets through AccountSets::save and drive
 * MainWindow's widgets as the clerk would. Each test then checks the recorded texts, the rows in
 * SalaryZhangTao, Paystrip_Order, Paystrip_TempItem and paystrip_main, and what the grids and the
 * set selector show. Sets saved under other user ids show that only the signed-in user's sets are
 * listed, while set names must stay distinct across users.
 */
#include "TestSupport.h"

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "forms/MainWindow.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportRenderer.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportPreviewWindow.h"
#include "widgets/Ribbon.h"
#include "widgets/ValueComboBox.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestAccountSetsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportPreviewWindow::install(); }
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        // User id 17 is the owner passed to every AccountSets::save meant to be visible. Sets
        // saved under "99" or "5" belong to someone else.
        signInAs("clerk", "17", "pw");
        // The answerer is made fresh for each test, so texts() holds only the boxes raised by the
        // current test.
        m_boxes = std::make_unique<MessageBox::ScopedAnswerer>();
    }
    void cleanup()
    {
        // Teardown runs in the reverse order of init: the answerer first, then the database, then
        // the sign-in.
        m_boxes.reset();
        m_db.reset();
        resetSignIn();
    }

    void saveRefusals_data()
    {
        QTest::addColumn<int>("writtenRows");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no row") << 0 << false << "A"
                                << "请输入工资项目！";
        QTest::newRow("two rows") << 2 << false << "A"
                                  << "对不起，您只能输入一行工资项目！";
        QTest::newRow("no name") << 1 << false << ""
                                 << "请输入帐套名称！";
        QTest::newRow("name of another user's set") << 1 << false << "taken"
                                                    << "已存在相同的帐套名称，请检查！";
    }
    void saveRefusals()
    {
        QFETCH(int, writtenRows);
        QFETCH(bool, typing);
        QFETCH(QString, name);
        QFETCH(QString, message);
        AccountSets::save("taken", "99", {});
        MainWindow form;
        if (writtenRows)
            form.captionGrid->pasteText(QStringLiteral("姓名\t部门\n").repeated(writtenRows));
        if (typing) {
            form.captionRow->append();
            form.captionRow->setFieldValue(0, "x");
        }
        form.setNameEdit->setText(name);
        form.saveSetButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ message });
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
        QCOMPARE(m_db->count("Paystrip_Order"), 0);
    }

    void saveStoresTheSetAndShowsIt()
    {
        MainWindow form;
        form.ribbon->setActivePage(form.itemsPage);
        // Captions under item1, item2 and item4; a caption of blanks counts.
        form.captionGrid->pasteText(QStringLiteral("姓名\t部门\t\t实发工资\t \n"));
        // Pasting writes the caption row straight into Paystrip_TempItem under the signed-in
        // user's id before anything is saved.
        QCOMPARE(m_db->scalar("select userid from Paystrip_TempItem").toInt(), 17);
        form.setNameEdit->setText(QStringLiteral("  "));
        form.saveSetButton->click();

        QCOMPARE(m_boxes->texts(), QStringList{ "保存成功！" });
        // ColOrder is the zero-based grid column and ColName is item<n>. The empty third cell
        // (item3, order 2) is dropped, while the blank fifth cell survives as item5 at order 4.
        QCOMPARE(m_db->scalar("select group_concat(ColOrder || ':' || ColName, ' ') from Paystrip_Order").toString(),
                 QStringLiteral("0:item1 1:item2 3:item4 4:item5"));
        QCOMPARE(form.accountSetCombo->text(), QStringLiteral("  "));
        // The selector's value is the set's id, 1 here because this is the first set stored in the
        // fresh database.
        QCOMPARE(form.accountSetCombo->value(), QStringLiteral("1"));
        // Four kept captions give four columns, and column 2 is item4 because item3 was skipped.
        QCOMPARE(form.salaryGrid->columnCount(), 4);
        QCOMPARE(form.salaryGrid->column(2).fieldName, QStringLiteral("item4"));
        QCOMPARE(form.salaryGrid->column(2).title, QStringLiteral("实发工资"));
        QCOMPARE(form.salaryGrid->columnWidth(0), 70);
        // A successful save moves the ribbon from the items page to the print page.
        QCOMPARE(form.ribbon->activePage(), form.printPage);
        // The caption row, its temp table and the name edit are all cleared, ready for the next
        // set.
        QCOMPARE(form.captionRow->recordCount(), 0);
        QCOMPARE(m_db->count("Paystrip_TempItem"), 0);
        QVERIFY(form.setNameEdit->text().isEmpty());
    }

    void selectorListsNewestFirst()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "a" } });
        AccountSets::save("other", "5", {});
        AccountSets::save("B", "17", { { 0, 70, "item1", "b" }, { 1, 70, "item2", "c" } });
        MainWindow form;
        // Only user 17's sets are listed, newest first. "other" belongs to user 5.
        QCOMPARE(form.accountSetCombo->items(), QStringList({ "B", "A" }));
        // B, the third save and so id 3, is selected, and its two captions become two grid
        // columns.
        QCOMPARE(form.accountSetCombo->value(), QStringLiteral("3"));
        QCOMPARE(form.salaryGrid->columnCount(), 2);
    }

    void deleteAskedAndAbandoned()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "a" } });
        MainWindow form;
        m_boxes->answerAll(MessageBox::Answer::Cancel);
        form.deleteSetButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "确认删除当前工资帐套？" });
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
        QCOMPARE(form.salaryGrid->columnCount(), 1);
    }

    // Deleting the shown set shows the newest remaining one with its rows, ready for entry.
    void deletingASetShowsTheNextOne()
    {
        const int a = AccountSets::save("A", "17", { { 0, 70, "item1", "a" } });
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "b" } });
        // Each set gets one stored row, so the test can show which rows go with a deleted set.
        m_db->exec(
            QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('x', %1), ('y', %2)").arg(a).arg(b));
        MainWindow form;
        QCOMPARE(form.salaryRows->recordCount(), 1); // B's row
        form.salaryRows->append();
        form.salaryRows->setFieldValue("item1", QStringLiteral("typed"));
        form.deleteSetButton->click();
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
        // Only A's single caption remains, so B's captions went with B.
        QCOMPARE(m_db->count("Paystrip_Order"), 1);
        QCOMPARE(m_db->scalar("select group_concat(item1) from paystrip_main").toString(), QStringLiteral("x"));
        QCOMPARE(form.accountSetCombo->items(), QStringList{ "A" });
        QCOMPARE(form.accountSetCombo->value(), QString::number(a));
        QCOMPARE(form.salaryRows->recordCount(), 1);
        QCOMPARE(form.salaryGrid->columnCount(), 1);

        // Pasting from the first cell overwrites A's stored row with "x" and appends "z", giving A
        // two stored rows.
        form.salaryGrid->setCurrentIndex(form.salaryGrid->model()->index(0, 0));
        form.salaryGrid->pasteText(QStringLiteral("x\nz\n"));
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(a)), 2);
        // Pasting raised no box; the only text is the one confirmation from the first delete.
        QCOMPARE(m_boxes->texts(), QStringList{ "确认删除当前工资帐套？" });

        // The last set goes: nothing is shown, and the deletes of an empty selection remove nothing.
        form.deleteSetButton->click();
        QCOMPARE(form.accountSetCombo->items(), QStringList());
        QCOMPARE(form.accountSetCombo->value(), QString());
        QCOMPARE(form.salaryRows->recordCount(), 0);
        form.deleteSetButton->click();
        QCOMPARE(m_db->count("SalaryZhangTao"), 0);
    }

    void throwingAwayTheCaptionRow()
    {
        MainWindow form;
        // The first click has no caption row to remove, so it reports the empty-dataset message.
        // After one is pasted, the click removes it from both the grid and Paystrip_TempItem.
        form.deleteCaptionRowButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "Cannot perform this operation on an empty dataset" });
        form.captionGrid->pasteText("a\tb\n");
        form.deleteCaptionRowButton->click();
        QCOMPARE(m_db->count("Paystrip_TempItem"), 0);
        QCOMPARE(form.captionRow->recordCount(), 0);
    }

    // The grid shows the shown set's stored rows, from earlier runs too, and rows never change sets.
    void theGridShowsTheShownSetsStoredRows()
    {
        const int a = AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "工资" } });
        m_db->exec(QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('earlier run', %1)").arg(a));
        {
            MainWindow form;
            QCOMPARE(form.salaryRows->recordCount(), 1);
            form.salaryGrid->setCurrentIndex(form.salaryGrid->model()->index(0, 0));
            // The first pasted line rewrites the stored row and the next two append. The CRLF line
            // ends still give exactly 1 + 2 = 3 rows.
            form.salaryGrid->pasteText(QStringLiteral("earlier run\t\n张三\t100\r\n李四\t200\r\n"));
        }
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(a)), 3);

        // A restart shows them again, in stored order.
        MainWindow form;
        QCOMPARE(form.salaryRows->recordCount(), 3);
        QCOMPARE(form.salaryRows->text(2, 0), QStringLiteral("李四"));

        // Picking B shows B's rows only; a row still being typed in A is written to A first.
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "姓名" } });
        m_db->exec(QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('b1', %1)").arg(b));
        form.salaryRows->append();
        form.salaryRows->setFieldValue("item1", QStringLiteral("王五"));
        form.loadAccountSets();
        QCOMPARE(form.accountSetCombo->text(), QStringLiteral("B"));
        // Switching sets posts the row still being typed, and it keeps A's id rather than taking
        // the newly selected one.
        QCOMPARE(m_db->scalar("select ZhangTaoID from paystrip_main where item1='王五'").toInt(), a);
        QCOMPARE(form.salaryRows->recordCount(), 1);
        QCOMPARE(form.salaryRows->text(0, 0), QStringLiteral("b1"));
        QCOMPARE(form.salaryGrid->columnCount(), 1);

        // Back to A by the selector: an edit there stays in A.
        form.accountSetCombo->setText("A");
        form.onAccountSetChanged();
        // A shows its three stored rows plus the row posted at the switch, 4 in all.
        QCOMPARE(form.salaryRows->recordCount(), 4);
        form.salaryRows->setRecNo(1);
        form.salaryRows->setFieldValue("item2", "150");
        form.salaryRows->post();
        QCOMPARE(m_db->scalar("select ZhangTaoID from paystrip_main where item1='张三'").toInt(), a);
        QCOMPARE(m_db->scalar("select item2 from paystrip_main where item1='张三'").toString(), QStringLiteral("150"));
        // B still has only its own row, so the edit in A did not move anything.
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(b)), 1);
    }

    // "删除工资数据" names the set and its stored rows, drops what is being typed, and leaves nothing.
    void deletingSalaryDataLeavesNoRow()
    {
        const int a = AccountSets::save(QStringLiteral("2026年12月工资"), "17", { { 0, 70, "item1", "姓名" } });
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "姓名" } });
        // Set a gets two stored rows and b gets one, so the count in the confirmation and the rows
        // left afterwards can be told apart.
        m_db->exec(QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('x', %1), ('y', %1), "
                                  "('other', %2)")
                       .arg(a)
                       .arg(b));
        MainWindow form;
        form.accountSetCombo->setText(QStringLiteral("2026年12月工资"));
        form.onAccountSetChanged();
        form.salaryGrid->setFocus();
        form.salaryGrid->setCurrentIndex(form.salaryGrid->model()->index(1, 0));
        // An editor is open on row 1 with text not yet committed. It must be neither counted nor
        // stored.
        form.salaryGrid->edit(form.salaryGrid->currentIndex());
        auto* editor = form.salaryGrid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("pending"));

        m_boxes->answerAll(MessageBox::Answer::Cancel);
        form.deleteSalaryDataButton->click();
        // The message names the set and counts its 2 stored rows only.
        QCOMPARE(m_boxes->texts(), QStringList{ QStringLiteral("确定删除帐套“2026年12月工资”的 2 条工资数据吗？") });
        QCOMPARE(m_db->count("paystrip_main"), 3);

        m_boxes->answerAll(MessageBox::Answer::Ok);
        form.deleteSalaryDataButton->click();
        // Only set a's rows go. b's row remains, and the editor's pending text was never written.
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(a)), 0);
        QCOMPARE(m_db->count("paystrip_main"), 1);
        QCOMPARE(form.salaryRows->recordCount(), 0);
        QCOMPARE(m_db->count("paystrip_main", "item1='pending'"), 0);

        // Entry works on.
        form.salaryGrid->pasteText(QStringLiteral("新\n"));
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(a)), 1);
    }

    void salaryRowWithoutASetIsRefused()
    {
        MainWindow form; // no set at all
        // With no set at all, the paste raises one box about choosing a set. The row stays in the
        // grid in insert state, but nothing reaches paystrip_main.
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\n"));
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY(m_boxes->texts().first().contains(QStringLiteral("选择帐套")));
        QCOMPARE(m_db->count("paystrip_main"), 0);
        QCOMPARE(form.salaryRows->recordCount(), 1);
        QVERIFY(form.salaryRows->state() == Query::Insert);
    }

    // Saving takes the caption row still being typed, the text in an open editor included.
    void saveTakesTheCaptionRowBeingTyped()
    {
        MainWindow form;
        form.ribbon->setActivePage(form.itemsPage);
        form.captionRow->append();
        // Column 0 is set through the dataset, while column 1 exists only in the open editor
        // below.
        form.captionRow->setFieldValue(0, QStringLiteral("姓名"));
        form.captionGrid->setFocus();
        form.captionGrid->setCurrentIndex(form.captionGrid->model()->index(0, 1));
        form.captionGrid->edit(form.captionGrid->currentIndex());
        auto* editor = form.captionGrid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("部门"));
        form.setNameEdit->setText("A");
        form.saveSetButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "保存成功！" });
        // Both captions are stored in order, so saving commits the open editor before reading the
        // row.
        QCOMPARE(m_db->scalar("select group_concat(ColCaption, ' ') from Paystrip_Order").toString(),
                 QStringLiteral("姓名 部门"));
    }

    // Columns start wide enough for their captions; a width the clerk drags is kept for that set.
    void columnWidthsFitCaptionsAndKeepWhatWasDragged()
    {
        // Both captions are stored at width 70. The second is too long for that, so it is widened
        // on display, while the short first caption keeps 70.
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "累计应纳税所得额" } });
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "姓名" } });
        {
            MainWindow form;
            form.accountSetCombo->setText("A");
            form.onAccountSetChanged();
            QCOMPARE(form.salaryGrid->columnWidth(0), 70);
            const int fitted = form.salaryGrid->columnWidth(1);
            QVERIFY2(fitted > 120 && fitted <= 240, qPrintable(QString::number(fitted)));
            QFont title(QStringLiteral("微软雅黑"));
            title.setPointSize(11);
            QVERIFY(QFontMetrics(title).horizontalAdvance(QStringLiteral("累计应纳税所得额")) < fitted);

            // resizeSection stands in for the clerk dragging the header.
            form.salaryGrid->horizontalHeader()->resizeSection(0, 150); // as the clerk drags it
            form.accountSetCombo->setText("B");
            form.onAccountSetChanged();
            // The width dragged in A does not reach B, which shows its stored 70.
            QCOMPARE(form.salaryGrid->columnWidth(0), 70);
            form.accountSetCombo->setText("A");
            form.onAccountSetChanged();
            // Back in A, the dragged 150 is kept and the fitted second column is unchanged.
            QCOMPARE(form.salaryGrid->columnWidth(0), 150);
            QCOMPARE(form.salaryGrid->columnWidth(1), fitted);
        }
        MainWindow restarted;
        restarted.accountSetCombo->setText("A");
        restarted.onAccountSetChanged();
        QCOMPARE(restarted.salaryGrid->columnWidth(0), 150);
        QCOMPARE(m_db->scalar(QStringLiteral("select ColWidth from Paystrip_Order where ZhangTaoID=%1").arg(b)).toInt(),
                 70);
    }

    void quittingWritesTheRowBeingTyped()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" } });
        MainWindow form;
        int quits = 0;
        // Replacing terminateApplication with a counter keeps the test process alive and shows
        // quitting happened exactly once.
        form.terminateApplication = [&] { ++quits; };
        form.salaryRows->append();
        form.salaryRows->setFieldValue("item1", QStringLiteral("赵六"));
        // Exiting posts the unposted row without any box.
        form.exitAction->trigger();
        QCOMPARE(quits, 1);
        QCOMPARE(m_db->scalar("select item1 from paystrip_main").toString(), QStringLiteral("赵六"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void printPreviewShowsOneSlipPerRow()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "工资" } });
        MainWindow form;
        // A is the only set and so is shown, and the paste gives it three stored rows.
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\n李四\t200\n王五\t300\n"));
        // Non-modal, so the click returns while the preview window stays open.
        form.slipReport->previewOptions().modal = false;
        form.printPreviewButton->click();
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('|')));
        // One page per salary row: 3 rows give 3 pages.
        QCOMPARE(form.slipReport->preparedPages()->pageCount(), 3);
        QVERIFY(form.slipReport->previewWindow());
        // The test owns the open preview window and deletes it itself.
        delete form.slipReport->previewWindow();
    }

    // Which row the clerk happens to have selected changes nothing on any slip.
    void slipsDoNotDependOnTheSelectedRow()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "工资" } });
        MainWindow form;
        // The second row has a long name and a large formatted amount, the cells most likely to
        // lay out differently.
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\n司马相如欧阳修\t12,345,678.90\n"));
        form.slipReport->previewOptions().modal = false;
        // The lambda selects a row, previews, closes the window and renders each prepared page at
        // scale 1.0 onto a white 920×360 image.
        const auto pagesWithRowSelected = [&](int row) {
            form.salaryGrid->setCurrentIndex(form.salaryGrid->model()->index(row, 1));
            form.printPreviewButton->click();
            delete form.slipReport->previewWindow();
            const PreparedReport& pages = *form.slipReport->preparedPages();
            ReportRenderer renderer(pages);
            QList<QImage> images;
            for (int page = 0; page < pages.pageCount(); ++page) {
                QImage image(920, 360, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                renderer.drawPage(painter, page, 1.0);
                images << image;
            }
            return images;
        };
        const QList<QImage> first = pagesWithRowSelected(0);
        QCOMPARE(first.size(), 2);
        // The page images must be pixel-equal whichever row was selected.
        QVERIFY(first == pagesWithRowSelected(1));

        // The command-line export of the same stored rows gives the same pages.
        m_db->addUser("clerk", "c", "17", "pw");
        QTemporaryDir dir;
        const QString gui = dir.filePath("gui.pdf");
        const QString headless = dir.filePath("slips.pdf");
        QVERIFY(PdfExport(*form.slipReport->preparedPages()).exportTo(gui));
        QProcess admin;
        // The tool's path comes from PAYSLIP_ADMIN. It exports set A's slips for the clerk to a
        // second PDF.
        admin.start(qEnvironmentVariable("PAYSLIP_ADMIN"),
                    { "slips", m_db->path(), "--user", "clerk", "--set", "A", "--out", headless });
        QVERIFY(admin.waitForFinished(60000));
        QCOMPARE(admin.exitCode(), 0);
        // pdftotext with -layout writes each PDF's text, with its layout, to standard output, so
        // the two exports can be compared as text.
        const auto text = [](const QString& pdf) {
            QProcess p;
            p.start("pdftotext", { "-layout", pdf, "-" });
            p.waitForFinished(60000);
            return p.readAllStandardOutput();
        };
        QCOMPARE(text(headless), text(gui));
        // The amount keeps its thousands separators and decimals on the slip.
        QVERIFY(text(gui).contains("12,345,678.90"));
    }

private:
    // Replaced in every init and released in cleanup.
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<MessageBox::ScopedAnswerer> m_boxes;
};

QTEST_MAIN(TestAccountSetsForm)
#include "tst_accountsets.moc"
