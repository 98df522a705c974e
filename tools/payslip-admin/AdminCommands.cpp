#include "AdminCommands.h"

#include "core/Errors.h"
#include "core/Fonts.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/DatabaseFile.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Statements.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportCheck.h"
#include "slip/CursorDataSet.h"
#include "slip/LayoutControls.h"
#include "slip/SlipReportBuilder.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace Admin {

namespace {

    const char* const Usage
        = "usage:\n"
          "  payslip-admin init FILE\n"
          "  payslip-admin user add FILE --user ID --name NAME --employee-id N (--password P | --password-stdin) "
          "[--disabled]\n"
          "  payslip-admin check FILE\n"
          "  payslip-admin digest TEXT\n"
          "  payslip-admin slips FILE --user ID --set NAME [--year Y --month M] --out OUT.pdf [--allow-overflow]\n"
          "        [--paper-style continuous|a4] [--title TEXT] [--labels] [--hide-zero] [--emphasis CAPTION]\n"
          "        [--align-amounts]\n";

    // Splits "--key value" pairs; flags listed in `flags` take no value.
    QHash<QString, QString> parseOptions(const QStringList& args, int from, const QStringList& allowed,
                                         const QStringList& flags = {})
    {
        QHash<QString, QString> options;
        for (int i = from; i < args.size(); ++i) {
            const QString& a = args[i];
            if (!a.startsWith(QLatin1String("--")) || !(allowed.contains(a.mid(2)) || flags.contains(a.mid(2))))
                throw AppError(QStringLiteral("unknown option '%1'").arg(a));
            const QString key = a.mid(2);
            if (options.contains(key))
                throw AppError(QStringLiteral("option '%1' given twice").arg(a));
            if (flags.contains(key)) {
                options.insert(key, QString());
                continue;
            }
            if (i + 1 >= args.size())
                throw AppError(QStringLiteral("option '%1' needs a value").arg(a));
            options.insert(key, args[++i]);
        }
        return options;
    }

    QString required(const QHash<QString, QString>& options, const QString& key)
    {
        if (!options.contains(key))
            throw AppError(QStringLiteral("missing option '--%1'").arg(key));
        return options.value(key);
    }

    // Opens the database through the same statement layer as the program, failing on anything but ours.
    QString connectionFor(const QString& file)
    {
        if (!QFileInfo(file).isFile())
            throw AppError(QStringLiteral("'%1' does not exist").arg(file));
        const QString conn = connectionStringFor(QFileInfo(file).absoluteFilePath());
        Query probe;
        probe.setConnectionString(conn);
        try {
            probe.setSQL(QStringLiteral("select * from UserInfo where 1>2"));
            probe.open();
        } catch (const DbError& e) {
            throw AppError(QStringLiteral("'%1' is not a salary database (%2)").arg(file, e.text()));
        }
        if (DatabaseFile::writableInPlace(file))
            Schema::upgrade(conn);
        return conn;
    }

    int init(const QStringList& args)
    {
        if (args.size() != 2)
            throw AppError(QStringLiteral("init takes one FILE"));
        Schema::createDatabase(args[1]);
        return 0;
    }

    // The first line of standard input, without its line break.
    QString passwordFromStdin()
    {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw AppError(QStringLiteral("cannot read the password from standard input"));
        QByteArray line = in.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return QString::fromLocal8Bit(line);
    }

    int userAdd(const QStringList& args)
    {
        if (args.size() < 3 || args[1] != QLatin1String("add"))
            throw AppError(QStringLiteral("expected: user add FILE ..."));
        const auto options
            = parseOptions(args, 3, { "user", "name", "employee-id", "password" }, { "disabled", "password-stdin" });
        const QString user = required(options, "user");
        const QString name = required(options, "name");
        const QString employee = required(options, "employee-id");
        if (user.trimmed().isEmpty())
            throw AppError(QStringLiteral("the user id must not be empty"));
        if (options.contains("password") == options.contains("password-stdin"))
            throw AppError(QStringLiteral("give the password with exactly one of --password and --password-stdin"));
        // From standard input the password stays out of the process list and the shell's history.
        const QString password = options.contains("password") ? options.value("password") : passwordFromStdin();
        if (!passwordDigestible(password))
            throw AppError(PasswordCharactersRefused);
        bool ok = false;
        const qlonglong employeeId = employee.toLongLong(&ok);
        if (!ok || employee.trimmed() != employee)
            throw AppError(QStringLiteral("employee id '%1' is not a whole number").arg(employee));
        if (employeeId < 0)
            throw AppError(QStringLiteral("employee id %1 is negative").arg(employeeId));

        Query q;
        q.setConnectionString(connectionFor(args[2]));
        q.setSQL(QStringLiteral("select * from UserInfo where UserID=:UserID or EmployeeID=:EmployeeID"));
        q.setParam("UserID", user);
        q.setParam("EmployeeID", employeeId);
        q.open();
        if (q.recordCount() > 0)
            throw AppError(
                QStringLiteral("a user with id '%1' or employee id %2 already exists").arg(user).arg(employeeId));
        q.setSQL(
            QStringLiteral("insert into UserInfo(UserID, MDPassword, IsEnabled, UserName, EmployeeID, ComputerName) "
                           "values(:UserID, :MDPassword, :IsEnabled, :UserName, :EmployeeID, '')"));
        q.setParam("UserID", user);
        q.setParam("MDPassword", digestPassword(password));
        q.setParam("IsEnabled", options.contains("disabled") ? 0 : 1);
        q.setParam("UserName", name);
        q.setParam("EmployeeID", employeeId);
        q.exec();
        return 0;
    }

    int check(const QStringList& args)
    {
        if (args.size() != 2)
            throw AppError(QStringLiteral("check takes one FILE"));
        const QString problem = DatabaseFile::problem(args[1]);
        if (!problem.isEmpty())
            throw AppError(problem);
        const QStringList problems = Schema::check(args[1]);
        for (const QString& p : problems)
            std::printf("%s\n", p.toLocal8Bit().constData());
        if (problems.isEmpty())
            std::printf("ok\n");
        return problems.isEmpty() ? 0 : 1;
    }

    int digest(const QStringList& args)
    {
        if (args.size() != 2)
            throw AppError(QStringLiteral("digest takes one TEXT"));
        std::printf("%s\n", digestPassword(args[1]).toLatin1().constData());
        return 0;
    }

    int wholeNumberOption(const QHash<QString, QString>& options, const QString& key, int fallback, int min, int max)
    {
        if (!options.contains(key))
            return fallback;
        bool ok = false;
        const int value = options.value(key).toInt(&ok);
        if (!ok || value < min || value > max)
            throw AppError(QStringLiteral("--%1 must be a whole number from %2 to %3").arg(key).arg(min).arg(max));
        return value;
    }

    void warn(const QString& text)
    {
        for (const QString& line : text.split(QLatin1Char('\n')))
            std::fprintf(stderr, "payslip-admin: warning: %s\n", line.toLocal8Bit().constData());
    }

    void warnIfNoChineseFace()
    {
        const QString warning = Fonts::missingChineseFaceWarning();
        if (!warning.isEmpty())
            warn(warning);
    }

    // The options override the user's stored style, one by one.
    void applyStyleOptions(const QHash<QString, QString>& options, SlipStyle& style)
    {
        if (options.contains("paper-style")) {
            const QString paper = options.value("paper-style");
            if (paper == QLatin1String("a4"))
                style.paper = SlipStyle::Paper::A4Sheets;
            else if (paper == QLatin1String("continuous"))
                style.paper = SlipStyle::Paper::Continuous;
            else
                throw AppError(QStringLiteral("--paper-style takes continuous or a4, not '%1'").arg(paper));
        }
        if (options.contains("title")) {
            style.title = true;
            style.titleText = options.value("title");
        }
        if (options.contains("emphasis")) {
            style.emphasis = true;
            style.emphasisCaption = options.value("emphasis");
        }
        style.labels |= options.contains("labels");
        style.hideZero |= options.contains("hide-zero");
        style.alignAmounts |= options.contains("align-amounts");
    }

    // The same slips the preview shows, from the set's stored rows and the user's stored layout.
    int slips(const QStringList& args)
    {
        if (args.size() < 2)
            throw AppError(QStringLiteral("expected: slips FILE ..."));
        const auto options
            = parseOptions(args, 2, { "user", "set", "year", "month", "out", "paper-style", "title", "emphasis" },
                           { "allow-overflow", "labels", "hide-zero", "align-amounts" });
        const QString user = required(options, "user");
        const QString setName = required(options, "set");
        const QString out = required(options, "out");
        const QDate today = QDate::currentDate();
        const int year = wholeNumberOption(options, "year", today.year(), 2000, 10000);
        const int month = wholeNumberOption(options, "month", today.month(), 1, 12);
        Session::connectionString = connectionFor(args[1]);

        Query lookup;
        lookup.setConnectionString(Session::connectionString);
        lookup.setSQL(QLatin1String(Sql::UserLookup) + QStringLiteral(":UserID"));
        lookup.setParam("UserID", user);
        lookup.open();
        if (lookup.recordCount() == 0)
            throw AppError(QStringLiteral("unknown user '%1'").arg(user));
        const QString employeeId = lookup.fieldText("EmployeeID");

        QString setId;
        for (const AccountSets::Entry& e : AccountSets::load(employeeId))
            if (e.name == setName && setId.isEmpty())
                setId = e.id;
        if (setId.isEmpty())
            throw AppError(QStringLiteral("user '%1' has no account set '%2'").arg(user, setName));

        // Rows are read as the slips are checked and printed: memory stays flat however many there are.
        CursorDataSet data(Session::connectionString, Sql::SelectSalaryRows, Sql::CountSalaryRows,
                           QStringLiteral("frxDBDataset_OK"));
        data.setParam("ZhangTaoID", setId);
        data.open();
        if (data.recordCount() == 0)
            throw AppError(QStringLiteral("account set '%1' has no stored salary row").arg(setName));

        SlipItems items;
        for (const AccountSets::Column& c : AccountSets::salaryColumns(setId)) {
            items.captions << c.caption;
            items.fieldNames << c.fieldName;
        }
        items.openItemTitles = [&setId] {
            Query titles;
            titles.setConnectionString(Session::connectionString);
            titles.setSQL(Sql::SelectItemTitles);
            titles.setParam("ZhangTaoID", setId);
            titles.open();
            return titles.recordCount();
        };

        Report report;
        SlipSettings settings = LayoutControls::storedSlipSettings(employeeId, year, month);
        settings.setName = setName;
        applyStyleOptions(options, settings.style);
        buildSlipReport(report, &data, settings, items);
        report.prepareReport(true);

        warnIfNoChineseFace();
        ReportCheck check(*report.preparedPages());
        check.checkAllPages();
        if (check.cutsText() && !options.contains("allow-overflow"))
            throw AppError(check.cutTextMessage().replace(QLatin1Char('\n'), QLatin1Char(' '))
                           + QStringLiteral(" (--allow-overflow writes the slips anyway)"));
        if (check.cutsText())
            warn(check.cutTextMessage());
        if (!check.missingCharacters().isEmpty())
            warn(check.missingCharactersMessage());

        PdfExport pdf(*report.preparedPages());
        pdf.setTitle(QStringLiteral("工资条 %1 %2年%3月").arg(setName).arg(year).arg(month));
        pdf.exportTo(out);
        std::printf("%d slips written to %s\n", report.preparedPages()->pageCount(), out.toLocal8Bit().constData());
        return 0;
    }

} // namespace

int run(const QStringList& args)
{
    const QString command = args.value(0);
    if (command == QLatin1String("init"))
        return init(args);
    if (command == QLatin1String("user"))
        return userAdd(args);
    if (command == QLatin1String("digest"))
        return digest(args);
    if (command == QLatin1String("check"))
        return check(args);
    if (command == QLatin1String("slips"))
        return slips(args);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::printf("%s", Usage);
        return 0;
    }
    throw AppError(command.isEmpty() ? QStringLiteral("no command given")
                                     : QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace Admin
