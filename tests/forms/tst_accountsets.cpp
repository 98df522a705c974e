#include "TestSupport.h"

#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "forms/MainWindow.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportRenderer.h"
#include "widgets/DataGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/ReportPreviewWindow.h"
#include "widgets/Ribbon.h"
#include "widgets/ValueComboBox.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

class TestAccountSetsForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportPreviewWindow::install(); }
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

    void saveRefusals_data()
    {
        QTest::addColumn<int>("writtenRows");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no row") << 0 << false << "A"
                                << "请输入工资项目！";
        QTest::newRow("row still typed") << 0 << true << "A"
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
        QCOMPARE(m_db->scalar("select userid from Paystrip_TempItem").toInt(), 17);
        form.setNameEdit->setText(QStringLiteral("  "));
        form.saveSetButton->click();

        QCOMPARE(m_boxes->texts(), QStringList{ "保存成功！" });
        QCOMPARE(m_db->scalar("select group_concat(ColOrder || ':' || ColName, ' ') from Paystrip_Order").toString(),
                 QStringLiteral("0:item1 1:item2 3:item4 4:item5"));
        QCOMPARE(form.accountSetCombo->text(), QStringLiteral("  "));
        QCOMPARE(form.accountSetCombo->value(), QStringLiteral("1"));
        QCOMPARE(form.salaryGrid->columnCount(), 4);
        QCOMPARE(form.salaryGrid->column(2).fieldName, QStringLiteral("item4"));
        QCOMPARE(form.salaryGrid->column(2).title, QStringLiteral("实发工资"));
        QCOMPARE(form.salaryGrid->columnWidth(0), 70);
        QCOMPARE(form.ribbon->activePage(), form.printPage);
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
        QCOMPARE(form.accountSetCombo->items(), QStringList({ "B", "A" }));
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

    void deleteRemovesSetDefinitionsAndRows()
    {
        const int a = AccountSets::save("A", "17", { { 0, 70, "item1", "a" } });
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "b" } });
        m_db->exec(
            QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('x', %1), ('y', %2)").arg(a).arg(b));
        MainWindow form;
        form.deleteSetButton->click(); // B is shown
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
        QCOMPARE(m_db->count("Paystrip_Order"), 1);
        QCOMPARE(m_db->count("paystrip_main"), 1);
        QCOMPARE(form.accountSetCombo->items(), QStringList{ "A" });
        QCOMPARE(form.accountSetCombo->value(), QString());
        QVERIFY(!form.salaryRows->active());
        QCOMPARE(form.salaryGrid->columnCount(), 0);

        // Nothing shown: the deletes run with an empty identifier and remove nothing.
        form.deleteSetButton->click();
        QCOMPARE(m_db->count("SalaryZhangTao"), 1);
        QCOMPARE(m_db->count("paystrip_main"), 1);
        QCOMPARE(m_boxes->texts().size(), 2);
    }

    void throwingAwayTheCaptionRow()
    {
        MainWindow form;
        form.deleteCaptionRowButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "Cannot perform this operation on an empty dataset" });
        form.captionGrid->pasteText("a\tb\n");
        form.deleteCaptionRowButton->click();
        QCOMPARE(m_db->count("Paystrip_TempItem"), 0);
        QCOMPARE(form.captionRow->recordCount(), 0);
    }

    void pastedSalaryRowsAreStoredUnderTheShownSet()
    {
        const int a = AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "工资" } });
        m_db->exec(QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('earlier run', %1)").arg(a));
        MainWindow form;
        QCOMPARE(form.salaryRows->recordCount(), 0); // rows of earlier runs never show
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\r\n李四\t200\r\n"));
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(a)), 3);

        // Rows written under A stay when B is picked; a row changed then is stamped with B.
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "姓名" } });
        form.accountSetCombo->setText("A");
        form.loadAccountSets();
        QCOMPARE(form.accountSetCombo->text(), QStringLiteral("B"));
        QCOMPARE(form.salaryRows->recordCount(), 2);
        QCOMPARE(form.salaryGrid->columnCount(), 1);
        form.salaryRows->setRecNo(0);
        form.salaryRows->setFieldValue("item2", "150");
        form.salaryRows->post();
        QCOMPARE(m_db->scalar("select ZhangTaoID from paystrip_main where item1='张三'").toInt(), b);

        // Deleting salary data deletes the shown set's stored rows and empties the grid.
        form.deleteSalaryDataButton->click();
        QCOMPARE(m_boxes->texts(), QStringList{ "确认删除当前工资数据？" });
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(b)), 0);
        QCOMPARE(m_db->count("paystrip_main", QStringLiteral("ZhangTaoID=%1").arg(a)), 2);
        QCOMPARE(form.salaryRows->recordCount(), 0);
    }

    void salaryRowWithoutASetIsRefused()
    {
        MainWindow form; // no set at all
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\n"));
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY(m_boxes->texts().first().contains(QStringLiteral("选择帐套")));
        QCOMPARE(m_db->count("paystrip_main"), 0);
        QCOMPARE(form.salaryRows->recordCount(), 1);
        QVERIFY(form.salaryRows->state() == Query::Insert);
    }

    void deletingSalaryDataAfterTheSetWasDeleted()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "a" } });
        const int b = AccountSets::save("B", "17", { { 0, 70, "item1", "b" } });
        m_db->exec(QStringLiteral("insert into paystrip_main(item1, ZhangTaoID) values('x', 1)"));
        MainWindow form;
        form.deleteSetButton->click();
        QCOMPARE(m_db->count("SalaryZhangTao", QStringLiteral("IndexID=%1").arg(b)), 0);
        form.accountSetCombo->setText("A");
        form.onAccountSetChanged();
        QCOMPARE(form.salaryGrid->columnCount(), 1); // titles over the closed query
        form.deleteSalaryDataButton->click();
        QCOMPARE(m_boxes->texts().size(), 2); // two confirmations, no error
        QCOMPARE(m_db->count("paystrip_main"), 0);
        // The grid takes no input now; a paste says why instead of doing nothing.
        form.salaryGrid->pasteText("x\n");
        QVERIFY(m_boxes->texts().last().contains(QStringLiteral("重新启动")));
        QCOMPARE(m_db->count("paystrip_main"), 0);
    }

    void quittingWritesTheRowBeingTyped()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" } });
        MainWindow form;
        int quits = 0;
        form.terminateApplication = [&] { ++quits; };
        form.salaryRows->append();
        form.salaryRows->setFieldValue("item1", QStringLiteral("赵六"));
        form.exitAction->trigger();
        QCOMPARE(quits, 1);
        QCOMPARE(m_db->scalar("select item1 from paystrip_main").toString(), QStringLiteral("赵六"));
        QVERIFY(m_boxes->shown().isEmpty());
    }

    void printPreviewShowsOneSlipPerRow()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "工资" } });
        MainWindow form;
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\n李四\t200\n王五\t300\n"));
        form.slipReport->previewOptions().modal = false;
        form.printPreviewButton->click();
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('|')));
        QCOMPARE(form.slipReport->preparedPages()->pageCount(), 3);
        QVERIFY(form.slipReport->previewWindow());
        delete form.slipReport->previewWindow();
    }

    // Which row the clerk happens to have selected changes nothing on any slip.
    void slipsDoNotDependOnTheSelectedRow()
    {
        AccountSets::save("A", "17", { { 0, 70, "item1", "姓名" }, { 1, 70, "item2", "工资" } });
        MainWindow form;
        form.salaryGrid->pasteText(QStringLiteral("张三\t100\n司马相如欧阳修\t12,345,678.90\n"));
        form.slipReport->previewOptions().modal = false;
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
        QVERIFY(first == pagesWithRowSelected(1));
    }

private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<MessageBox::ScopedAnswerer> m_boxes;
};

QTEST_MAIN(TestAccountSetsForm)
#include "tst_accountsets.moc"
