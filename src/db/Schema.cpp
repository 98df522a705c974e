#include "db/Schema.h"

#include "core/Errors.h"
#include "db/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace Schema {

namespace {
    QString itemColumns(const QString& type)
    {
        QStringList cols;
        for (int i = 1; i <= 60; ++i)
            cols << QStringLiteral("item%1 %2").arg(i).arg(type);
        return cols.join(QStringLiteral(", "));
    }
} // namespace

QVector<QStringList> migrations()
{
    return {
        // 1: slip styles, one row a user beside the layout settings.
        { QStringLiteral("CREATE TABLE IF NOT EXISTS Paystrip_SlipStyle (userid INTEGER, PaperStyle INTEGER, "
                         "ShowTitle INTEGER, TitleText TEXT, ShowLabels INTEGER, HideZero INTEGER, "
                         "AlignAmounts INTEGER, Emphasis INTEGER, EmphasisCaption TEXT)") },
        // 2: how each user splits and mails slips; never a password.
        { QStringLiteral("CREATE TABLE IF NOT EXISTS Paystrip_MailSettings (userid INTEGER, SmtpHost TEXT, "
                         "SmtpPort INTEGER, SmtpSecurity INTEGER, SmtpUser TEXT, CaFile TEXT, FromAddress TEXT, "
                         "OutDir TEXT, NamePattern TEXT, ToCaption TEXT, Subject TEXT, Body TEXT, "
                         "PasswordMode INTEGER, PasswordCaption TEXT, PasswordLast INTEGER, PauseSeconds REAL)") },
    };
}

int currentVersion()
{
    return int(migrations().size());
}

void upgrade(const QString& connectionString)
{
    Query q;
    q.setConnectionString(connectionString);
    q.setSQL(QStringLiteral("PRAGMA user_version"));
    q.open();
    const int version = q.value(0, 0).toInt();
    q.close();
    const QVector<QStringList> steps = migrations();
    if (version >= steps.size())
        return;
    Transaction transaction(q);
    for (int v = version; v < steps.size(); ++v) {
        for (const QString& statement : steps[v]) {
            q.setSQL(statement);
            q.exec();
        }
    }
    q.setSQL(QStringLiteral("PRAGMA user_version=%1").arg(steps.size()));
    q.exec();
    transaction.commit();
}

QStringList createStatements()
{
    // Integer columns keep identifiers passed as text comparable with the stored numbers; the row
    // keys that grids write by come after the columns the statements use. Sign-in names and set names
    // compare without regard to case, as the selector looks names up.
    return {
        QStringLiteral(
            "CREATE TABLE UserInfo (UserID TEXT COLLATE NOCASE, MDPassword TEXT, IsEnabled BOOLEAN, UserName TEXT, "
            "EmployeeID INTEGER, ComputerName TEXT)"),
        QStringLiteral("CREATE TABLE SalaryZhangTao (IndexID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "ZhangTaoName TEXT COLLATE NOCASE, UserID INTEGER)"),
        QStringLiteral("CREATE INDEX SalaryZhangTao_UserID ON SalaryZhangTao(UserID)"),
        QStringLiteral("CREATE TABLE Paystrip_Order (ID INTEGER PRIMARY KEY AUTOINCREMENT, ColOrder INTEGER, "
                       "ColWidth INTEGER, ColName TEXT, ColCaption VARCHAR(50), ZhangTaoID INTEGER, GzCompany TEXT)"),
        // Index entries of one set are in row order, so definitions come back in insertion order.
        QStringLiteral("CREATE INDEX Paystrip_Order_ZhangTaoID ON Paystrip_Order(ZhangTaoID)"),
        QStringLiteral("CREATE TABLE paystrip_main (%1, ZhangTaoID INTEGER, ID INTEGER PRIMARY KEY AUTOINCREMENT)")
            .arg(itemColumns(QStringLiteral("TEXT"))),
        QStringLiteral("CREATE INDEX paystrip_main_ZhangTaoID ON paystrip_main(ZhangTaoID)"),
        QStringLiteral("CREATE TABLE Paystrip_TempItem (%1, userid INTEGER, ID INTEGER PRIMARY KEY AUTOINCREMENT)")
            .arg(itemColumns(QStringLiteral("VARCHAR(50)"))),
        QStringLiteral("CREATE TABLE Paystrip_LogItem (userid INTEGER, PrintWidth INTEGER, PrintName REAL, "
                       "PrintYear INTEGER, PrintMonth INTEGER, PrintArea INTEGER, PrintAreaType INTEGER, "
                       "PrintFontSize INTEGER, PrintLeft INTEGER, PrintCol INTEGER, PrintHeight INTEGER, "
                       "PaperWidth INTEGER, PaperHeight INTEGER)"),
        QStringLiteral("PRAGMA journal_mode=WAL"),
    };
}

void createDatabase(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw AppError(QStringLiteral("'%1' already exists").arg(path));
    // Built under a temporary name beside the target and renamed into place: a killed init leaves no
    // half-made database under the real name. Salaries and digests are for the owner only.
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + QStringLiteral("/.payslip-init-XXXXXX"));
    if (!temporary.open())
        throw AppError(QStringLiteral("cannot create '%1': %2").arg(path, temporary.errorString()));
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString building = temporary.fileName();
    temporary.close();
    const QString name = QStringLiteral("payslip-schema");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(building);
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery q(db);
            db.transaction();
            for (const QString& s : createStatements()) {
                if (s.startsWith(QLatin1String("PRAGMA")))
                    continue;
                if (!q.exec(s)) {
                    failure = q.lastError().databaseText();
                    break;
                }
            }
            // The upgrades a program applies to an older file make a new one current.
            for (const QStringList& step : migrations()) {
                for (const QString& statement : step) {
                    if (failure.isEmpty() && !q.exec(statement))
                        failure = q.lastError().databaseText();
                }
            }
            if (failure.isEmpty() && !q.exec(QStringLiteral("PRAGMA user_version=%1").arg(currentVersion())))
                failure = q.lastError().databaseText();
            if (failure.isEmpty() && !db.commit())
                failure = db.lastError().databaseText();
            if (failure.isEmpty() && !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
                failure = q.lastError().databaseText();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (failure.isEmpty() && !temporary.rename(path))
        failure = QStringLiteral("cannot rename to '%1': %2").arg(path, temporary.errorString());
    if (!failure.isEmpty())
        throw DbError(failure);
    temporary.setAutoRemove(false);
}

QStringList check(const QString& path)
{
    QStringList problems;
    const QString name = QStringLiteral("payslip-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problems << db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problems << q.lastError().databaseText();
            } else {
                while (q.next())
                    if (q.value(0).toString() != QLatin1String("ok"))
                        problems << q.value(0).toString();
            }
            if (problems.isEmpty()) {
                if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
                    problems << q.lastError().databaseText();
                } else {
                    while (q.next())
                        problems << QStringLiteral("foreign key: table %1 row %2 refers to missing %3")
                                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problems;
}

} // namespace Schema
