/*
 * Tests DataGridModel, an item model that mirrors a Query's rows and fields for a grid view.
 * Before each test, init builds a temporary database with two paystrip_main rows in set 7, a Query
 * and a model bound to it. Each test drives the query through open, append, post, cancel, delete,
 * requery and close, then checks the model's counts, cell and header data, row state and signals.
 * Qt calls init before every test slot and cleanup after it.
 */
#include "TestSupport.h"
#include "core/Errors.h"
#include "db/Query.h"
#include "widgets/DataGridModel.h"
#include "widgets/MessageBox.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The named parameter :ZhangTaoID selects only rows stamped with the given set, so a row posted
// without that field drops out on the next run.
const char* const SalarySql = "select * from paystrip_main where ZhangTaoID=:ZhangTaoID";

// An empty title falls back to the field name, so col("ITEM1") gets the header "ITEM1".
GridColumn col(const QString& field, const QString& title = QString())
{
    GridColumn c;
    c.fieldName = field;
    c.title = title.isEmpty() ? field : title;
    return c;
}
} // namespace

// Every private slot except init and cleanup runs as a test, each on a fresh database, query and
// model.
class TestDataGridModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<DataGridModel> m_model;

    // Closing first lets the connection, SQL and parameter be set again on an already open query;
    // the default set "7" selects both seeded rows.
    void openSalary(const QString& set = QStringLiteral("7"))
    {
        m_query->close();
        m_query->setConnectionString(m_db->connectionString());
        m_query->setSQL(SalarySql);
        m_query->setParam("ZhangTaoID", set);
        m_query->open();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TempDatabase>();
        m_db->exec("insert into paystrip_main(item1, item2, item3, ZhangTaoID) values('a1', 'a2', 'a3', 7)");
        m_db->exec("insert into paystrip_main(item1, item2, item3, ZhangTaoID) values('b1', 'b2', 'b3', 7)");
        m_query = std::make_unique<Query>();
        m_model = std::make_unique<DataGridModel>();
        // The tester is parented to the model, so it dies with it, and in QtTest mode any broken
        // model invariant fails the running test.
        new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_model.get());
        // The query is attached after the tester exists, so the tester sees every signal the
        // binding causes.
        m_model->setQuery(m_query.get());
    }
    void cleanup()
    {
        // Teardown runs in reverse of creation: the model was given a plain pointer to the query,
        // so it must go before the query does.
        m_model.reset();
        m_query.reset();
        m_db.reset();
    }

    void followsTheQueryThroughItsLife()
    {
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->columnCount(), 0);
        openSalary();
        QCOMPARE(m_model->rowCount(), 2);
        // Default layout: every field, titled with its name.
        QCOMPARE(m_model->columnCount(), 62);
        QCOMPARE(m_model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("item1"));
        // Row 1 is the 'b' row and column 2 is item3, so the default columns follow the query's
        // field order.
        QCOMPARE(m_model->index(1, 2).data().toString(), QStringLiteral("b3"));

        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        // One append adds one row at the end (2 to 3) and announces it with a single rowsInserted.
        m_query->append();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(m_model->rowCount(), 3);
        QCOMPARE(m_model->headerData(2, Qt::Vertical, DataGridModel::RowStateRole).toInt(),
                 int(DataGridModel::RowInserting));
        m_model->setValue(2, 0, "c1");
        QVERIFY(changed.count() >= 1);
        QCOMPARE(m_model->index(2, 0).data().toString(), QStringLiteral("c1"));
        // Posting writes the row to the table and turns its state back to RowCurrent.
        m_query->post();
        QCOMPARE(m_model->headerData(2, Qt::Vertical, DataGridModel::RowStateRole).toInt(),
                 int(DataGridModel::RowCurrent));
        QCOMPARE(m_db->count("paystrip_main"), 3);

        m_query->append();
        // Cancelling an untouched append removes its row again, leaving 3.
        m_query->cancel();
        QCOMPARE(m_model->rowCount(), 3);
        m_query->setRecNo(0);
        // Deleting row 0 ('a1') shifts 'b1' up to row 0.
        m_query->deleteRecord();
        QCOMPARE(m_model->rowCount(), 2);
        QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("b1"));
        // The row written without a set stamp is not selected again.
        m_query->requery();
        // Of 'b1' and the posted 'c1' row, only 'b1' carries set 7, so one row remains.
        QCOMPARE(m_model->rowCount(), 1);
        m_query->close();
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->columnCount(), 0);
    }

    void columnsBindByFieldName()
    {
        openSalary();
        // Columns follow the given list, not the query order, and "ITEM1" still binds to item1, so
        // matching ignores case; the title is shown exactly as given.
        m_model->setColumns({ col("item3", QStringLiteral("扣款|社保")), col("ITEM1"), col("nosuchfield") });
        QCOMPARE(m_model->columnCount(), 3);
        QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("a3"));
        QCOMPARE(m_model->index(0, 1).data().toString(), QStringLiteral("a1"));
        QCOMPARE(m_model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("扣款|社保"));
        // A column whose field the query lacks shows nothing and takes nothing.
        QCOMPARE(m_model->index(0, 2).data().toString(), QString());
        QVERIFY(!(m_model->flags(m_model->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(m_model->flags(m_model->index(0, 0)) & Qt::ItemIsEditable);

        // Columns survive a re-run and bind again to the new result.
        m_query->setParam("ZhangTaoID", "7");
        // Re-opening without setColumns keeps the custom columns and binds them to the new result.
        m_query->open();
        QCOMPARE(m_model->index(1, 0).data().toString(), QStringLiteral("b3"));

        m_model->addColumn(col("item2"));
        QCOMPARE(m_model->columnCount(), 4);
        QCOMPARE(m_model->index(1, 3).data().toString(), QStringLiteral("b2"));

        // An empty column list restores the default one-column-per-field layout.
        m_model->setColumns({});
        QCOMPARE(m_model->columnCount(), 62);
    }

    void closedQueryShowsTitlesAndTakesNothing()
    {
        m_model->setColumns({ col("item1", "Name"), col("item2", "Pay") });
        QCOMPARE(m_model->columnCount(), 2);
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Pay"));
        // With no open query, writing a cell throws AppError instead of being ignored.
        QVERIFY_THROWS_EXCEPTION(AppError, m_model->setValue(0, 0, "x"));
    }

    void keyFieldIsReadOnly()
    {
        openSalary();
        const int id = m_query->fieldIndex("ID");
        QVERIFY(m_query->isKeyField(id));
        QVERIFY(!(m_model->flags(m_model->index(0, id)) & Qt::ItemIsEditable));
        const QString before = m_model->index(0, id).data().toString();
        // A write to a key field is dropped silently: the value stays and the query never leaves
        // Browse.
        m_model->setValue(0, id, "999");
        QCOMPARE(m_model->index(0, id).data().toString(), before);
        QCOMPARE(m_query->state(), Query::Browse);
    }

    void unchangedValueLeavesRowUntouched()
    {
        openSalary();
        // Writing a cell's current value starts no edit, and an empty string on a fresh appended
        // row likewise leaves it unmodified.
        m_model->setValue(0, 0, "a1");
        QCOMPARE(m_query->state(), Query::Browse);
        m_query->append();
        m_model->setValue(2, 0, "");
        QVERIFY(!m_query->isModified());
    }

    void textFieldReportsItsWidth()
    {
        m_query->setConnectionString(m_db->connectionString());
        // "1>2" yields no rows but still gives the field layout, and append supplies row 0 for the
        // width check.
        m_query->setSQL("select * from Paystrip_TempItem where 1>2");
        m_query->open();
        m_query->append();
        QCOMPARE(m_model->index(0, 0).data(DataGridModel::FieldSizeRole).toInt(), 50);
        QCOMPARE(m_model->index(0, m_query->fieldIndex("userid")).data(DataGridModel::FieldSizeRole).toInt(), 0);
    }

    // One huge cell would otherwise be laid out whole on every repaint.
    void longTextIsShortenedForDisplayOnly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Exactly 1000 characters, the display limit, is shown unchanged; one more is cut to 1000
        // plus an ellipsis.
        const QString thousand = QString(999, 'x') + "y";
        QTest::newRow("at the limit") << thousand << thousand;
        QTest::newRow("past it") << thousand + "z" << thousand + QChar(0x2026);
        QTest::newRow("huge") << QString(5'000'000, 'x') << QString(1000, 'x') + QChar(0x2026);
        // A character outside the BMP is not split.
        const QString pair = QString::fromUtf16(u"\U00020000");
        QTest::newRow("surrogate pair at the cut")
            << QString(999, 'x') + pair + "z" << QString(999, 'x') + QChar(0x2026);
    }
    void longTextIsShortenedForDisplayOnly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        openSalary();
        m_model->setValue(0, 1, stored);
        m_query->post();
        // Only DisplayRole is shortened; EditRole and the stored column keep the full text, and
        // the length check counts code points via toUcs4, so the pair counts as one.
        QCOMPARE(m_model->index(0, 1).data(Qt::DisplayRole).toString(), shown);
        QCOMPARE(m_model->index(0, 1).data(Qt::EditRole).toString(), stored);
        QCOMPARE(m_db->scalar("select length(item2) from paystrip_main where item1 = 'a1'").toInt(),
                 int(stored.toUcs4().size()));
    }

    void setDataReportsAFailureOnce()
    {
        openSalary();
        // The answerer captures message boxes shown while it lives, so the test can read their
        // texts without a dialog appearing.
        MessageBox::ScopedAnswerer answers;
        const int set = m_query->fieldIndex("ZhangTaoID");
        QVERIFY(!m_model->setData(m_model->index(0, set), "abc"));
        QCOMPARE(answers.texts(), QStringList{ QStringLiteral("'abc' is not a valid integer value") });
        // A successful write adds no message, so exactly one box was shown for the one failure.
        QVERIFY(m_model->setData(m_model->index(0, 0), "new"));
        QCOMPARE(answers.shown().size(), 1);
    }

    void batchAnnouncesRowsOnce()
    {
        openSalary();
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        // During a batch the model emits nothing and keeps its old row count, even across 50
        // posted appends.
        m_model->beginBatch();
        m_model->setValue(1, 0, "b1x");
        m_query->post();
        for (int i = 0; i < 50; ++i) {
            m_query->append();
            m_query->setFieldValue(0, QString::number(i));
            m_query->post();
        }
        QCOMPARE(m_model->rowCount(), 2);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);
        // endBatch announces all new rows in one rowsInserted spanning rows 2 to 51, plus one
        // dataChanged for edited row 1; the last append, "49", lands on row 51.
        m_model->endBatch();
        QCOMPARE(m_model->rowCount(), 52);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 2);
        QCOMPARE(inserted[0][2].toInt(), 51);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(m_model->index(51, 0).data().toString(), QStringLiteral("49"));
    }

    void batchRelaysRemovalOfKnownRows()
    {
        openSalary();
        m_model->beginBatch();
        m_query->append();
        m_query->setRecNo(0); // the untouched new row goes
        // Removing a row the model already announced is relayed at once even inside a batch (2 to
        // 1); the append that was never announced adds nothing at endBatch.
        m_query->deleteRecord();
        QCOMPARE(m_model->rowCount(), 1);
        m_model->endBatch();
        QCOMPARE(m_model->rowCount(), 1);
        QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("b1"));
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestDataGridModel)
#include "tst_datagridmodel.moc"
