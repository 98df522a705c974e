#include "AdminCommands.h"

#include "core/AtomicFile.h"
#include "core/Errors.h"
#include "core/Fonts.h"
#include "core/Session.h"
#include "db/AccountSets.h"
#include "db/Connection.h"
#include "db/DatabaseCopy.h"
#include "db/DatabaseFile.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "db/Statements.h"
#include "io/DeliveryPlan.h"
#include "io/MailMessage.h"
#include "io/SalaryImport.h"
#include "io/SlipSplit.h"
#include "io/SmtpClient.h"
#include "io/StoredSlips.h"
#include "report/PdfExport.h"
#include "report/PreparedReport.h"
#include "report/Report.h"
#include "report/ReportCheck.h"
#include "slip/CursorDataSet.h"
#include "slip/LayoutControls.h"
#include "slip/SlipReportBuilder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <cstdio>
#include <thread>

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
          "        [--align-amounts]\n"
          "  payslip-admin import FILE --user ID --set NAME --from DATA [--sheet NAME|N] [--header-row N]\n"
          "        [--create-set]\n"
          "  payslip-admin split FILE --user ID --set NAME --out-dir DIR [--name-pattern P] [--year Y --month M]\n"
          "        [--password TEXT | --password-item CAPTION [--password-last N]] [--allow-overflow]\n"
          "  payslip-admin mail FILE --user ID --set NAME --smtp smtp://HOST:PORT [--starttls|--ssl] [--cacert PEM]\n"
          "        [--smtp-user U --smtp-password-stdin] --from ADDR [--to-item CAPTION] --subject T [--body-file F]\n"
          "        [--name-pattern P] [--password TEXT | --password-item CAPTION [--password-last N]]\n"
          "        [--year Y --month M] [--pause SECONDS] [--dry-run DIR] [--allow-overflow]\n"
          "  payslip-admin copy FROM TO [--replace]\n"
          "FILE, FROM and TO are a database file or a server's postgresql://USER[:PASSWORD]@HOST:PORT/DBNAME\n";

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

    // A database as messages name it: a server's URL never shows its password.
    QString shown(const QString& file)
    {
        return Connection::isServerUrl(file) ? QUrl(file).toString(QUrl::RemovePassword) : file;
    }

    // Opens the database (a file, or a server's postgresql:// URL) through the same statement layer as
    // the program, failing on anything but ours.
    QString connectionFor(const QString& file)
    {
        const bool server = Connection::isServerUrl(file);
        if (!server && !QFileInfo(file).isFile())
            throw AppError(QStringLiteral("'%1' does not exist").arg(file));
        const QString conn = server ? file : connectionStringFor(QFileInfo(file).absoluteFilePath());
        Query probe;
        probe.setConnectionString(conn);
        try {
            probe.setSQL(QStringLiteral("select * from UserInfo where 1>2"));
            probe.open();
        } catch (const Connection::Refused& e) {
            throw AppError(e.text());
        } catch (const DbError& e) {
            throw AppError(QStringLiteral("'%1' is not a salary database (%2)").arg(shown(file), e.text()));
        }
        if (server || DatabaseFile::writableInPlace(file))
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
        const QString problem = Connection::isServerUrl(args[1]) ? QString() : DatabaseFile::problem(args[1]);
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

    // Refuses slips that would not print whole unless --allow-overflow says to write them anyway.
    void checkFit(const PreparedReport& pages, const QHash<QString, QString>& options)
    {
        warnIfNoChineseFace();
        ReportCheck check(pages);
        check.checkAllPages();
        if (check.cutsText() && !options.contains("allow-overflow"))
            throw AppError(check.cutTextMessage().replace(QLatin1Char('\n'), QLatin1Char(' '))
                           + QStringLiteral(" (--allow-overflow writes the slips anyway)"));
        if (check.cutsText())
            warn(check.cutTextMessage());
        if (!check.missingCharacters().isEmpty())
            warn(check.missingCharactersMessage());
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

        const StoredSet set = findStoredSet(user, setName);
        const QString& employeeId = set.employeeId;
        const QString& setId = set.setId;

        // Rows are read as the slips are checked and printed: memory stays flat however many there are.
        CursorDataSet data(Session::connectionString, Sql::SelectSalaryRows, Sql::CountSalaryRows,
                           QStringLiteral("frxDBDataset_OK"));
        data.setParam("ZhangTaoID", setId);
        data.open();
        if (data.recordCount() == 0)
            throw AppError(QStringLiteral("account set '%1' has no stored salary row").arg(setName));

        const SlipItems items = storedSlipItems(setId);

        Report report;
        SlipSettings settings = LayoutControls::storedSlipSettings(employeeId, year, month);
        settings.setName = setName;
        applyStyleOptions(options, settings.style);
        buildSlipReport(report, &data, settings, items);
        report.prepareReport(true);

        checkFit(*report.preparedPages(), options);

        PdfExport pdf(*report.preparedPages());
        pdf.setTitle(QStringLiteral("工资条 %1 %2年%3月").arg(setName).arg(year).arg(month));
        pdf.exportTo(out);
        const PreparedReport& pages = *report.preparedPages();
        int slipCount = 0;
        for (const PageTemplate& t : pages.templates())
            slipCount += t.recordCount;
        if (pages.pageCount() == slipCount)
            std::printf("%d slips written to %s\n", slipCount, out.toLocal8Bit().constData());
        else
            std::printf("%d slips on %d sheets written to %s\n", slipCount, pages.pageCount(),
                        out.toLocal8Bit().constData());
        return 0;
    }

    // Rows of a workbook or CSV file into a set, through the same reader, mapping and row writer as the
    // program's import.
    int importRows(const QStringList& args)
    {
        if (args.size() < 2)
            throw AppError(QStringLiteral("expected: import FILE ..."));
        const auto options = parseOptions(args, 2, { "user", "set", "from", "sheet", "header-row" }, { "create-set" });
        SalaryImport::Request request;
        const QString user = required(options, "user");
        request.setName = required(options, "set");
        request.file = required(options, "from");
        request.sheet = options.value("sheet");
        request.headerRow = wholeNumberOption(options, "header-row", 0, 1, 1048576);
        request.createSet = options.contains("create-set");
        Session::connectionString = connectionFor(args[1]);

        request.employeeId = employeeIdOf(user);

        const SalaryImport::Result result = SalaryImport::importFile(request);
        std::printf("%d rows imported\n", result.rows);
        if (!result.skippedColumns.isEmpty())
            std::printf("skipped columns: %s\n",
                        result.skippedColumns.join(QStringLiteral(", ")).toLocal8Bit().constData());
        return 0;
    }

    PasswordRule passwordRule(const QHash<QString, QString>& options)
    {
        PasswordRule rule;
        if (options.contains("password") && options.contains("password-item"))
            throw AppError(QStringLiteral("give at most one of --password and --password-item"));
        if (options.contains("password-last") && !options.contains("password-item"))
            throw AppError(QStringLiteral("--password-last goes with --password-item"));
        if (options.contains("password")) {
            rule.mode = PasswordRule::Mode::Fixed;
            rule.fixed = options.value("password");
        } else if (options.contains("password-item")) {
            rule.mode = PasswordRule::Mode::Item;
            rule.caption = options.value("password-item");
            rule.last = wholeNumberOption(options, "password-last", 0, 1, 1000);
        }
        return rule;
    }

    // The set's slips for the period the options name, split by their pattern and password rule.
    struct SplitRun
    {
        std::unique_ptr<StoredSlips> slips;
        std::unique_ptr<SlipSplit> split;
    };
    SplitRun splitFor(const QString& file, const QHash<QString, QString>& options)
    {
        const QString user = required(options, "user");
        const QString setName = required(options, "set");
        const QDate today = QDate::currentDate();
        const int year = wholeNumberOption(options, "year", today.year(), 2000, 10000);
        const int month = wholeNumberOption(options, "month", today.month(), 1, 12);
        const PasswordRule rule = passwordRule(options);
        Session::connectionString = connectionFor(file);
        SplitRun run;
        run.slips = std::make_unique<StoredSlips>(user, setName, year, month);
        run.split = std::make_unique<SlipSplit>(run.slips->batch(),
                                                options.value("name-pattern", SlipSplit::DefaultNamePattern), rule);
        checkFit(*run.slips->batch().pages, options);
        return run;
    }

    void printLine(const QStringList& fields)
    {
        std::printf("%s\n", fields.join(QLatin1Char('\t')).toLocal8Bit().constData());
        std::fflush(stdout);
    }

    // One PDF per salary row in a folder: a line per employee, a summary, exit 1 when a row got no file.
    int split(const QStringList& args)
    {
        if (args.size() < 2)
            throw AppError(QStringLiteral("expected: split FILE ..."));
        const auto options = parseOptions(
            args, 2,
            { "user", "set", "out-dir", "name-pattern", "password", "password-item", "password-last", "year", "month" },
            { "allow-overflow" });
        const QString outDir = required(options, "out-dir");
        SplitRun run = splitFor(args[1], options);
        run.split->writeFiles(outDir);
        QStringList failed;
        for (const SplitRow& row : run.split->rows()) {
            printLine({ QString::number(row.record + 1), row.employee, row.fileName,
                        row.written ? QStringLiteral("已生成") : QStringLiteral("失败：") + row.problem });
            if (!row.written)
                failed << (row.employee.isEmpty() ? QStringLiteral("第 %1 行").arg(row.record + 1) : row.employee);
        }
        const int written = int(run.split->rows().size()) - int(failed.size());
        QString summary = QStringLiteral("已生成 %1 个文件，在 %2").arg(written).arg(QDir::toNativeSeparators(outDir));
        if (!failed.isEmpty())
            summary += QStringLiteral("；失败 %1 个：%2%3")
                           .arg(failed.size())
                           .arg(failed.mid(0, 20).join(QStringLiteral("、")),
                                failed.size() > 20 ? QStringLiteral(" 等") : QString());
        std::printf("%s\n", summary.toLocal8Bit().constData());
        return failed.isEmpty() ? 0 : 1;
    }

    SmtpServer smtpServer(const QHash<QString, QString>& options)
    {
        const QUrl url(required(options, "smtp"));
        const bool smtps = url.scheme() == QLatin1String("smtps");
        if (!url.isValid() || url.host().isEmpty() || !(smtps || url.scheme() == QLatin1String("smtp")))
            throw AppError(QStringLiteral("--smtp takes smtp://HOST:PORT, not '%1'").arg(options.value("smtp")));
        if (options.contains("ssl") && options.contains("starttls"))
            throw AppError(QStringLiteral("give at most one of --ssl and --starttls"));
        SmtpServer server;
        server.host = url.host();
        server.security = smtps || options.contains("ssl") ? SmtpServer::Security::Ssl
            : options.contains("starttls")                 ? SmtpServer::Security::StartTls
                                                           : SmtpServer::Security::None;
        server.port = url.port(server.security == SmtpServer::Security::Ssl ? 465 : 25);
        server.caFile = options.value("cacert");
        if (options.contains("smtp-user") != options.contains("smtp-password-stdin"))
            throw AppError(QStringLiteral("--smtp-user and --smtp-password-stdin go together"));
        server.user = options.value("smtp-user");
        return server;
    }

    QString bodyText(const QHash<QString, QString>& options)
    {
        if (!options.contains("body-file"))
            return MailTemplates::DefaultBody;
        QFile file(options.value("body-file"));
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("cannot read '%1': %2").arg(file.fileName(), file.errorString()));
        return QString::fromUtf8(file.readAll());
    }

    // Each employee's slip by e-mail, or as .eml files with --dry-run: a line per employee, a summary,
    // exit 1 when anyone's message was not sent.
    int mail(const QStringList& args)
    {
        if (args.size() < 2)
            throw AppError(QStringLiteral("expected: mail FILE ..."));
        const auto options = parseOptions(args, 2,
                                          { "user", "set", "smtp", "cacert", "smtp-user", "from", "to-item", "subject",
                                            "body-file", "name-pattern", "password", "password-item", "password-last",
                                            "year", "month", "pause", "dry-run" },
                                          { "starttls", "ssl", "smtp-password-stdin", "allow-overflow" });
        const SmtpServer server = smtpServer(options);
        const QString from = required(options, "from");
        if (!MailAddress::isPlausible(from))
            throw AppError(QStringLiteral("--from '%1' is not an e-mail address").arg(from));
        MailTemplates templates;
        templates.subject = required(options, "subject");
        templates.body = bodyText(options);
        bool ok = true;
        const double pauseSeconds = options.value("pause", QStringLiteral("1")).toDouble(&ok);
        if (!ok || pauseSeconds < 0 || pauseSeconds > 3600)
            throw AppError(QStringLiteral("--pause takes seconds from 0 to 3600"));
        const QString dryRun = options.value("dry-run");
        const QString password = options.contains("smtp-password-stdin") ? passwordFromStdin() : QString();

        SplitRun run = splitFor(args[1], options);
        templates.toCaption = options.value("to-item", run.slips->batch().defaultAddressCaption());
        if (templates.toCaption.isEmpty())
            throw AppError(QStringLiteral("no item of the set holds e-mail addresses; name one with --to-item"));
        DeliveryPlan plan(*run.split, templates, QString());
        if (!dryRun.isEmpty() && !QDir().mkpath(dryRun))
            throw AppError(QStringLiteral("cannot create '%1'").arg(dryRun));

        std::unique_ptr<SmtpClient> client;
        if (dryRun.isEmpty())
            client = std::make_unique<SmtpClient>(server, password);
        bool first = true;
        for (int i = 0; i < plan.deliveries().size(); ++i) {
            Delivery& d = plan.delivery(i);
            QString note;
            if (d.status == Delivery::Status::Pending) {
                if (!first && pauseSeconds > 0 && dryRun.isEmpty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(qRound64(pauseSeconds * 1000)));
                first = false;
                QString failure;
                try {
                    d.job.attachment = run.split->pdf(i);
                    if (dryRun.isEmpty()) {
                        failure = MailSender::sendNow(*client, from, d.job);
                    } else {
                        MailMessage message{
                            from, d.job.to, d.job.subject, d.job.body, d.job.attachmentName, d.job.attachment
                        };
                        const QString eml = QFileInfo(d.fileName).completeBaseName() + QStringLiteral(".eml");
                        AtomicFile file(QDir(dryRun).filePath(eml));
                        file.open();
                        file.write(message.toBytes());
                        file.commit();
                        note = QStringLiteral("已写入 ") + eml;
                    }
                } catch (const AppError& e) {
                    failure = e.text();
                }
                d.job.attachment.clear();
                plan.settle(i, failure);
            }
            printLine({ QString::number(d.record + 1), d.employee, d.address,
                        note.isEmpty() || d.status != Delivery::Status::Sent ? d.resultText() : note });
        }
        QString summary = plan.summary();
        if (!dryRun.isEmpty())
            summary
                = summary.replace(QStringLiteral("已发送"), QStringLiteral("已写入")) + QStringLiteral("（未发送）");
        std::printf("%s\n", summary.toLocal8Bit().constData());
        return plan.allSent() ? 0 : 1;
    }

    int copy(const QStringList& args)
    {
        if (args.size() < 3)
            throw AppError(QStringLiteral("copy takes FROM and TO"));
        const auto options = parseOptions(args, 3, {}, { "replace" });
        const DatabaseCopy::Counts counts = DatabaseCopy::copy(args[1], args[2], options.contains("replace"));
        for (const auto& [table, rows] : counts)
            std::printf("%-22s %lld rows\n", table.toLocal8Bit().constData(), static_cast<long long>(rows));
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
    if (command == QLatin1String("import"))
        return importRows(args);
    if (command == QLatin1String("split"))
        return split(args);
    if (command == QLatin1String("mail"))
        return mail(args);
    if (command == QLatin1String("copy"))
        return copy(args);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        std::printf("%s", Usage);
        return 0;
    }
    throw AppError(command.isEmpty() ? QStringLiteral("no command given")
                                     : QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace Admin
