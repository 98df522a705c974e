// Imports 100,000 rows x 40 columns from an .xlsx file into the database and compares the time and the
// peak memory with pasting the same rows into the salary grid (Ctrl+V). Each side runs in a child
// process of its own, so that each peak belongs to one side; rounds alternate the sides.
//
//   bench_import [ROWS]                  the comparison (default 100000 rows)
//   bench_import --workbook PATH ROWS    writes the workbook only
//   bench_import --read PATH             reads its first sheet only
//
// Sides: "paste" (the grid's paste of the clipboard text), "clerk" (the program's import: "导入Excel",
// the dialog, reading, appending through the grid's write path) and "admin" (payslip-admin's import:
// the reader streaming into SalaryRowWriter).
#include "core/ClipboardTable.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "forms/ImportDialog.h"
#include "forms/MainWindow.h"
#include "io/SalaryImport.h"
#include "io/SheetReader.h"
#include "widgets/DataGrid.h"
#include "widgets/GridStyle.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Every row has 40 cells, a name, a department and 38 amounts, and the database set has the same
// 40 items.
const int Columns = 40;

// Returns the field in whole megabytes, rounded down: 12345 kB gives 12. A missing key gives 0.
long statusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong() / 1024;
    return 0;
}

// Names carry r itself, so row 0's name ends in 0 and the last row's in count − 1.
QString name(int r)
{
    return QStringLiteral("员工%1").arg(r);
}

// Three departments in a fixed order; writeWorkbook lists them in the shared strings at indices
// Columns to Columns + 2 in this order.
QString department(int r)
{
    static const QStringList departments{ QStringLiteral("销售部"), QStringLiteral("财务部"),
                                          QStringLiteral("生产一车间") };
    return departments[r % departments.size()];
}

double amount(int r, int c)
{
    // Amounts lie between 0.0 and 9999.9 in steps of 0.1: row 1, column 2 gives (37 + 22) / 10.0 =
    // 5.9.
    return (r * 37 + c * 11) % 100000 / 10.0;
}

QStringList header()
{
    // Two fixed captions, then items numbered by their one-based column, 3 to 40.
    QStringList h{ QStringLiteral("姓名"), QStringLiteral("部门") };
    for (int c = 2; c < Columns; ++c)
        h << QStringLiteral("工资项目%1").arg(c + 1);
    return h;
}

// The rows as text, the way a spreadsheet shows them in 0.00.
QVector<QStringList> textRows(int count)
{
    // Each amount is written with two decimals, the same form runSide builds for the last row it
    // checks.
    QVector<QStringList> rows;
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList row{ name(r), department(r) };
        for (int c = 2; c < Columns; ++c)
            row << QString::number(amount(r, c), 'f', 2);
        rows << row;
    }
    return rows;
}

// Zero-based column and one-based row to an A1 reference in bijective base 26: c = 0 gives A, 25
// gives Z, 26 gives AA, and cellRef(27, 2) is "AB2".
QByteArray cellRef(int c, int r)
{
    QByteArray letters;
    for (int n = c + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(char('A' + (n - 1) % 26));
    return letters + QByteArray::number(r);
}

// A workbook as Excel lays it out: texts in the shared strings, numbers stored with a 0.00 style.
void writeWorkbook(const QString& path, int count)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("cannot create %s", qPrintable(path));
    // Each part becomes a deflated zip entry at compression level 1; failing to open an entry ends
    // the program.
    const auto part = [&zip](const char* name, const std::function<void(QIODevice&)>& write) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(QLatin1String(name)), nullptr, 0, Z_DEFLATED, 1))
            qFatal("cannot write %s", name);
        write(f);
        f.close();
    };
    // Wraps a fixed XML text as a writer for part.
    const auto text = [](const char* xml) { return [xml](QIODevice& d) { d.write(xml); }; };
    part("[Content_Types].xml",
         text("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"));
    part("xl/workbook.xml",
         text("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"工资\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    part("xl/_rels/workbook.xml.rels",
         text("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "sharedStrings\" Target=\"sharedStrings.xml\"/>"
              "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "styles\" Target=\"styles.xml\"/></Relationships>"));
    // Style index 1 applies number format 2, and the sheet's amount cells use it through s="1".
    part("xl/styles.xml",
         text("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"2\"/></cellXfs></styleSheet>"));
    // Shared strings: the header, the three departments, then one name a row.
    const QStringList head = header();
    // Strings are indexed by order: 0 to 39 the header, 40 to 42 the departments, 43 + r the name
    // of row r; the sheet's cells refer to these indices.
    part("xl/sharedStrings.xml", [&](QIODevice& d) {
        d.write("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
        QByteArray chunk;
        for (const QString& h : head)
            chunk += "<si><t>" + h.toUtf8() + "</t></si>";
        for (int i = 0; i < 3; ++i)
            chunk += "<si><t>" + department(i).toUtf8() + "</t></si>";
        for (int r = 0; r < count; ++r) {
            chunk += "<si><t>" + name(r).toUtf8() + "</t></si>";
            // The buffer is flushed once it passes 64 KiB, so the writer's memory stays bounded
            // for any row count.
            if (chunk.size() > (1 << 16)) {
                d.write(chunk);
                chunk.clear();
            }
        }
        d.write(chunk + "</sst>");
    });
    part("xl/worksheets/sheet1.xml", [&](QIODevice& d) {
        d.write("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
        // Sheet row 1 is the header, its cell c pointing at shared string c.
        QByteArray chunk = "<row r=\"1\">";
        for (int c = 0; c < Columns; ++c)
            chunk += "<c r=\"" + cellRef(c, 1) + "\" t=\"s\"><v>" + QByteArray::number(c) + "</v></c>";
        chunk += "</row>";
        for (int r = 0; r < count; ++r) {
            // Data row r is sheet row r + 2, after the header.
            const int row = r + 2;
            chunk += "<row r=\"" + QByteArray::number(row) + "\">";
            // For r = 0 the name cell holds index 43 and the department cell 40 + r % 3.
            chunk += "<c r=\"" + cellRef(0, row) + "\" t=\"s\"><v>" + QByteArray::number(Columns + 3 + r) + "</v></c>";
            chunk += "<c r=\"" + cellRef(1, row) + "\" t=\"s\"><v>" + QByteArray::number(Columns + r % 3) + "</v></c>";
            for (int c = 2; c < Columns; ++c)
                chunk += "<c r=\"" + cellRef(c, row) + "\" s=\"1\"><v>"
                    + QString::number(amount(r, c), 'g', QLocale::FloatingPointShortest).toLatin1() + "</v></c>";
            chunk += "</row>";
            if (chunk.size() > (1 << 16)) {
                d.write(chunk);
                chunk.clear();
            }
        }
        d.write(chunk + "</sheetData></worksheet>");
    });
    zip.close();
}

// A fresh database with user 17 and the set "工资" of the header's captions; returns its folder.
QString freshDatabase(const QString& folder)
{
    // Replaces the session's connection string and signed-in user, so it runs before anything in a
    // side reads Session.
    QDir().mkpath(folder);
    // folder is joined by plain concatenation and must end with a separator; main passes folders
    // ending in '/'.
    Schema::createDatabase(folder + QLatin1String(DatabaseFileName));
    Session::connectionString = buildConnectionString(folder);
    Session::user = SignInContext();
    Session::user.userId = QStringLiteral("clerk");
    Session::user.employeeId = QStringLiteral("17");
    QVector<AccountSets::Caption> captions;
    const QStringList head = header();
    for (int c = 0; c < Columns; ++c)
        captions << AccountSets::Caption{ c, 70, QStringLiteral("item%1").arg(c + 1), head[c] };
    AccountSets::save(QStringLiteral("工资"), QStringLiteral("17"), captions);
    return folder;
}

int storedRows()
{
    // Counts the rows of every set, not only the set this side wrote.
    Query q;
    q.setConnectionString(Session::connectionString);
    q.setSQL(QStringLiteral("select count(*) as n from paystrip_main"));
    q.open();
    return q.fieldInt(QStringLiteral("n"));
}

QString lastStored(int column)
{
    Query q;
    q.setConnectionString(Session::connectionString);
    // column is one-based; the row with the highest ID is taken as the last one stored.
    q.setSQL(QStringLiteral("select item%1 as v from paystrip_main order by ID desc limit 1").arg(column));
    q.open();
    return q.fieldText(QStringLiteral("v"));
}

// One side in this process; prints "ms peak before ok".
int runSide(const QString& side, const QString& folder, const QString& workbook, int count)
{
    // Prints ms, peak RSS in MB, RSS in MB before the timed part, and 1 if the database holds
    // exactly count rows whose last row matches in items 1 and 40, otherwise 0.
    freshDatabase(folder);
    // Needs count ≥ 1, since row count − 1 is built for the check.
    QStringList last{ name(count - 1), department(count - 1) };
    for (int c = 2; c < Columns; ++c)
        last << QString::number(amount(count - 1, c), 'f', 2);
    double ms = 0;
    long before = 0;
    QStringList reports;
    if (side == QLatin1String("paste")) {
        // The clipboard text is built before the RSS reading, so its size counts in before as well
        // as in the peak.
        QString clipboard = formatClipboardTable(textRows(count));
        Query query;
        query.setConnectionString(Session::connectionString);
        // Set id 1 is a literal both in the filter and in beforePost, which stamps it on each row
        // the grid posts.
        query.setSQL(QStringLiteral("select * from paystrip_main where ZhangTaoID=:ZhangTaoID"));
        query.setParam(QStringLiteral("ZhangTaoID"), QStringLiteral("1"));
        query.open();
        query.beforePost = [](Query& q) { q.setFieldValue(QStringLiteral("ZhangTaoID"), QStringLiteral("1")); };
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* grid = new DataGrid(&form);
        layout->addWidget(grid);
        grid->setQuery(&query);
        for (int c = 1; c <= Columns; ++c)
            grid->addColumn(QStringLiteral("item%1").arg(c), 70, header()[c - 1]);
        applyGridStyle(&form, 30, 30, true);
        form.resize(1280, 800);
        // The form is shown, activated and focused, and pending events are processed before the
        // key press, so Ctrl+V reaches a ready grid.
        form.show();
        QApplication::setActiveWindow(&form);
        grid->setFocus();
        QCoreApplication::processEvents();
        QGuiApplication::clipboard()->setText(clipboard);
        // The local copy is dropped once the clipboard holds the text.
        clipboard.clear();
        // boxes.texts() later yields the message box texts recorded while boxes lives; any of them
        // counts as a failure in the check.
        MessageBox::ScopedAnswerer boxes;
        before = statusMb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        // The key press is delivered synchronously; processEvents then runs what it queued before
        // the timer is read.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(grid, &press);
        QCoreApplication::processEvents();
        ms = timer.nsecsElapsed() / 1e6;
        reports = boxes.texts();
    } else if (side == QLatin1String("clerk")) {
        MainWindow window;
        // The file chooser and the dialog's exec are replaced, so the import runs without input:
        // the workbook is chosen and the import button clicked.
        window.chooseImportFile = [&](QWidget*) { return workbook; };
        window.execDialog = [](QDialog& d) { qobject_cast<ImportDialog*>(&d)->importButton->click(); };
        window.resize(1280, 800);
        window.show();
        QCoreApplication::processEvents();
        MessageBox::ScopedAnswerer boxes;
        before = statusMb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        window.importExcelButton->click();
        QCoreApplication::processEvents();
        ms = timer.nsecsElapsed() / 1e6;
        reports = boxes.texts();
        // A single notice equal to this text with count filled in is the expected outcome and is
        // not counted as a failure.
        if (reports == QStringList{ QStringLiteral("已导入 %1 行工资数据。").arg(count) })
            reports.clear();
    } else {
        // The admin side calls the import directly, with no widgets or message boxes, so its
        // reports stay empty.
        SalaryImport::Request request;
        request.file = workbook;
        request.employeeId = QStringLiteral("17");
        request.setName = QStringLiteral("工资");
        before = statusMb("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        SalaryImport::importFile(request);
        ms = timer.nsecsElapsed() / 1e6;
    }
    for (const QString& r : reports)
        std::fprintf(stderr, "report: %s\n", qPrintable(r));
    // ok needs no reports, exactly count stored rows, and the last row's name and fortieth amount
    // as textRows would give them.
    const bool ok = reports.isEmpty() && storedRows() == count && lastStored(1) == last[0]
        && lastStored(Columns) == last[Columns - 1];
    // The peak is VmHWM of the whole child, set-up included.
    std::printf("%.1f %ld %ld %d\n", ms, statusMb("VmHWM:"), before, ok ? 1 : 0);
    return 0;
}

// Per side across rounds: each round's time, plus the largest peak and before figures seen; ok
// turns false once any round fails.
struct Figures
{
    QVector<double> ms;
    long peak = 0;
    long before = 0;
    bool ok = true;
};

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    // Upper middle for even sizes, so {1, 2, 3, 4} gives 3; both callers pass only non-empty
    // vectors.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Without a platform set, Qt runs offscreen, so no display is needed; the children inherit the
    // variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // Child mode, "--side SIDE FOLDER WORKBOOK ROWS", as main starts itself below.
    if (args.size() == 6 && args[1] == QLatin1String("--side"))
        return runSide(args[2], args[3], args[4], args[5].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--workbook"))
        return writeWorkbook(args[2], args[3].toInt()), 0;
    if (args.size() == 3 && args[1] == QLatin1String("--read")) {
        QElapsedTimer timer;
        timer.start();
        const auto reader = SheetReader::open(args[2]);
        int rows = 0;
        // The callback returns true for every row, so all rows are counted.
        reader->readRows(0, [&](int, const QStringList&) { return ++rows > 0; });
        std::printf("read %d rows in %.1f ms, peak RSS %ld MB\n", rows, timer.nsecsElapsed() / 1e6, statusMb("VmHWM:"));
        return 0;
    }
    const int count = args.size() > 1 ? args[1].toInt() : 100000;
    const int rounds = 3;

    QTemporaryDir dir;
    const QString workbook = dir.filePath(QStringLiteral("salary.xlsx"));
    // One workbook serves every round and side; writing it is not timed.
    writeWorkbook(workbook, count);
    std::printf("workbook: %d rows x %d columns, %lld KB zipped\n", count, Columns, QFileInfo(workbook).size() / 1024);

    const QStringList sides{ "paste", "clerk", "admin" };
    QHash<QString, Figures> figures;
    // Each round runs the sides in the same order: paste, clerk, admin.
    for (int r = 0; r < rounds; ++r) {
        for (const QString& side : sides) {
            QProcess child;
            // The child's standard error is forwarded to ours, leaving its standard output for the
            // figures.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each side and round gets its own folder ending in '/', as freshDatabase needs; it is
            // removed only after a run that printed its figures.
            const QString folder = dir.filePath(QStringLiteral("%1-%2/").arg(side).arg(r));
            child.start(QCoreApplication::applicationFilePath(),
                        { "--side", side, folder, workbook, QString::number(count) });
            // -1 waits with no time limit.
            child.waitForFinished(-1);
            const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
            Figures& f = figures[side];
            // A child that printed fewer than four fields or exited non-zero marks its side
            // failed, and no time is recorded for that round.
            if (out.size() < 4 || child.exitCode() != 0) {
                std::printf("%s: the side failed (exit %d)\n", qPrintable(side), child.exitCode());
                f.ok = false;
                continue;
            }
            f.ms << out[0].toDouble();
            // Peaks are the largest over the rounds, not medians.
            f.peak = qMax(f.peak, out[1].toLong());
            f.before = qMax(f.before, out[2].toLong());
            f.ok = f.ok && out[3].trimmed() == QLatin1String("1");
            std::printf("round %d %-5s: %9.1f ms, peak RSS %4ld MB (%ld MB before the timed part)%s\n", r + 1,
                        qPrintable(side), f.ms.last(), out[1].toLong(), out[2].toLong(), f.ok ? "" : "  ROWS MISSING");
            QDir(folder).removeRecursively();
        }
    }
    std::printf("\n%d rows x %d columns into the database, median of %d rounds\n", count, Columns, rounds);
    bool ok = true;
    for (const QString& side : sides) {
        const Figures& f = figures[side];
        // Overall success needs every side to pass all rounds and to have at least one time.
        ok = ok && f.ok && !f.ms.isEmpty();
        if (f.ms.isEmpty())
            continue;
        // Rows per second is count / median ms × 1000: 100000 rows in 2500 ms gives 40000.
        std::printf("%-5s: %9.1f ms  (%6.0f rows/s)  peak RSS %4ld MB\n", qPrintable(side), median(f.ms),
                    count / median(f.ms) * 1000, f.peak);
    }
    if (ok) {
        // Ratios against paste are printed only when all sides succeeded, so every median has
        // samples.
        const double paste = median(figures["paste"].ms);
        for (const QString& side : { QStringLiteral("clerk"), QStringLiteral("admin") })
            std::printf("%s / paste: %5.2f (target <= 2), peak %ld MB (target < 200)\n", qPrintable(side),
                        median(figures[side].ms) / paste, figures[side].peak);
    }
    // Exit status 1 reports a failed side or a failed row check.
    return ok ? 0 : 1;
}
