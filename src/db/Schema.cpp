#include "db/Schema.h"

#include "core/Errors.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Statements.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

namespace Schema {

namespace {
    // Builds the sixty item column definitions in order, e.g. type "TEXT" gives "item1 TEXT, item2
    // TEXT, …, item60 TEXT".
    QString itemColumns(const QString& type)
    {
        QStringList cols;
        for (int i = 1; i <= 60; ++i)
            cols << QStringLiteral("item%1 %2").arg(i).arg(type);
        return cols.join(QStringLiteral(", "));
    }
} // namespace

// Entries are only ever appended: a database already at version v never reruns steps below v, so
// an edited earlier step would reach new databases but not existing ones. Each step carries both
// engines' words.
QVector<QVector<Sql::Statement>> migrations()
{
    return {
        // 1: slip styles, one row a user beside the layout settings.
        { { "CREATE TABLE IF NOT EXISTS Paystrip_SlipStyle (userid INTEGER, PaperStyle INTEGER, "
            "ShowTitle INTEGER, TitleText TEXT, ShowLabels INTEGER, HideZero INTEGER, "
            "AlignAmounts INTEGER, Emphasis INTEGER, EmphasisCaption TEXT)",
            "CREATE TABLE IF NOT EXISTS Paystrip_SlipStyle (userid bigint, PaperStyle bigint, "
            "ShowTitle bigint, TitleText text, ShowLabels bigint, HideZero bigint, "
            "AlignAmounts bigint, Emphasis bigint, EmphasisCaption text)" } },
        // 2: how each user splits and mails slips; never a password.
        { { "CREATE TABLE IF NOT EXISTS Paystrip_MailSettings (userid INTEGER, SmtpHost TEXT, "
            "SmtpPort INTEGER, SmtpSecurity INTEGER, SmtpUser TEXT, CaFile TEXT, FromAddress TEXT, "
            "OutDir TEXT, NamePattern TEXT, ToCaption TEXT, Subject TEXT, Body TEXT, "
            "PasswordMode INTEGER, PasswordCaption TEXT, PasswordLast INTEGER, PauseSeconds REAL)",
            "CREATE TABLE IF NOT EXISTS Paystrip_MailSettings (userid bigint, SmtpHost text, "
            "SmtpPort bigint, SmtpSecurity bigint, SmtpUser text, CaFile text, FromAddress text, "
            "OutDir text, NamePattern text, ToCaption text, Subject text, Body text, "
            "PasswordMode bigint, PasswordCaption text, PasswordLast bigint, PauseSeconds double precision)" } },
    };
}

// With the two steps listed this is 2. It is the step count, so adding a step raises it.
int currentVersion()
{
    return int(migrations().size());
}

void upgrade(const QString& connectionString)
{
    Query q;
    q.setConnectionString(connectionString);
    q.setSQL(Sql::SelectSchemaVersion);
    q.open();
    // This first read, outside any transaction, lets a current database return without taking a
    // lock.
    if (q.value(0, 0).toInt() >= currentVersion())
        return;
    Transaction transaction(q);
    // Read again under the transaction: two clerks signing in at once upgrade once.
    q.setSQL(Sql::SelectSchemaVersion);
    q.open();
    const int version = q.value(0, 0).toInt();
    q.close();
    const QVector<QVector<Sql::Statement>> steps = migrations();
    // Example: a stored version of 0 runs step 0 then step 1, and the version written below
    // becomes 2.
    for (int v = version; v < steps.size(); ++v) {
        for (const Sql::Statement& statement : steps[v]) {
            q.setSQL(statement);
            q.exec();
        }
    }
    // The version written is the step count, not the loop variable, so it always equals
    // currentVersion().
    q.setSQL(q.form(Sql::UpdateSchemaVersion).arg(steps.size()));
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

// Paystrip_Version exists only here, starting at 0; createOnServer appends every migration and
// then sets the version, so a new server matches an upgraded one.
QStringList serverCreateStatements()
{
    // The same tables, columns and column order as the file. Integers are 64-bit as the file's are;
    // names compare without regard to case (citext); a yes/no column is a small integer under a name
    // that says so, as the file declares it; row keys come from identity columns.
    return {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"),
        QStringLiteral("CREATE DOMAIN yesno AS smallint"),
        // Text ids compare with integer columns as in the file: a number matches, anything else nothing.
        QStringLiteral(
            "CREATE FUNCTION payslip_id(value text) RETURNS bigint LANGUAGE sql IMMUTABLE AS "
            "$$select case when value ~ '^\\s*[-+]?[0-9]{1,18}\\s*$' then cast(trim(value) as bigint) end$$"),
        QStringLiteral("CREATE TABLE UserInfo (UserID citext, MDPassword text, IsEnabled yesno, UserName text, "
                       "EmployeeID bigint, ComputerName text)"),
        QStringLiteral("CREATE TABLE SalaryZhangTao (IndexID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                       "ZhangTaoName citext, UserID bigint)"),
        QStringLiteral("CREATE INDEX SalaryZhangTao_UserID ON SalaryZhangTao(UserID)"),
        QStringLiteral("CREATE TABLE Paystrip_Order (ID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                       "ColOrder bigint, ColWidth bigint, ColName text, ColCaption varchar(50), ZhangTaoID bigint, "
                       "GzCompany text)"),
        QStringLiteral("CREATE INDEX Paystrip_Order_ZhangTaoID ON Paystrip_Order(ZhangTaoID, ID)"),
        QStringLiteral("CREATE TABLE paystrip_main (%1, ZhangTaoID bigint, "
                       "ID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)")
            .arg(itemColumns(QStringLiteral("text"))),
        QStringLiteral("CREATE INDEX paystrip_main_ZhangTaoID ON paystrip_main(ZhangTaoID, ID)"),
        QStringLiteral("CREATE TABLE Paystrip_TempItem (%1, userid bigint, "
                       "ID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY)")
            .arg(itemColumns(QStringLiteral("varchar(50)"))),
        QStringLiteral("CREATE TABLE Paystrip_LogItem (userid bigint, PrintWidth bigint, PrintName double precision, "
                       "PrintYear bigint, PrintMonth bigint, PrintArea bigint, PrintAreaType bigint, "
                       "PrintFontSize bigint, PrintLeft bigint, PrintCol bigint, PrintHeight bigint, "
                       "PaperWidth bigint, PaperHeight bigint)"),
        QStringLiteral("CREATE TABLE Paystrip_Version (Version bigint)"),
        QStringLiteral("INSERT INTO Paystrip_Version VALUES (0)"),
    };
}

// Example: "PAPERSTYLE" comes back as "PaperStyle", while a name no create statement declares,
// such as "Found", comes back unchanged.
QString spelling(const QString& column)
{
    // The file keeps column names as they were declared; the server folds them to lower case.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> all;
        QStringList statements = createStatements();
        for (const QVector<Sql::Statement>& step : migrations())
            for (const Sql::Statement& statement : step)
                statements << QString::fromUtf8(statement.sqlite);
        static const QRegularExpression table(QStringLiteral("^CREATE TABLE (?:IF NOT EXISTS )?\\w+ \\((.*)\\)$"));
        for (const QString& statement : std::as_const(statements)) {
            const auto m = table.match(statement);
            if (!m.hasMatch())
                continue;
            // Each definition's first word is the column name. Splitting on commas relies on no
            // declared type holding a comma. A later table's spelling replaces an earlier one:
            // "userid" maps to "UserID" from UserInfo until the migration tables set it to
            // "userid".
            for (const QString& column : m.captured(1).split(QLatin1Char(',')))
                all.insert(column.trimmed().section(QLatin1Char(' '), 0, 0).toLower(),
                           column.trimmed().section(QLatin1Char(' '), 0, 0));
        }
        return all;
    }();
    return names.value(column.toLower(), column);
}

const QStringList& tableNames()
{
    // Paystrip_Version is not in this list, so the server check reads it separately.
    static const QStringList names = { QStringLiteral("UserInfo"),           QStringLiteral("SalaryZhangTao"),
                                       QStringLiteral("Paystrip_Order"),     QStringLiteral("paystrip_main"),
                                       QStringLiteral("Paystrip_TempItem"),  QStringLiteral("Paystrip_LogItem"),
                                       QStringLiteral("Paystrip_SlipStyle"), QStringLiteral("Paystrip_MailSettings") };
    return names;
}

namespace {
    // The salary tables a server database already holds.
    QStringList tablesOnServer(QSqlDatabase& db, QString& failure)
    {
        QSqlQuery q(db);
        QStringList found;
        // information_schema returns the server's lower-cased names, hence the case-insensitive
        // comparison; what is found keeps the spelling of tableNames().
        if (!q.exec(QStringLiteral("select table_name from information_schema.tables "
                                   "where table_schema=current_schema()"))) {
            failure = Connection::describe(Engine::PostgreSQL, q.lastError());
            // A failed listing sets failure and returns nothing found; callers test failure before
            // trusting the empty list.
            return found;
        }
        while (q.next())
            for (const QString& t : tableNames())
                if (t.compare(q.value(0).toString(), Qt::CaseInsensitive) == 0)
                    found << t;
        return found;
    }

    void createOnServer(const QString& url)
    {
        const QString name = QStringLiteral("payslip-schema");
        Connection::open(url, name);
        QString failure;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            const QStringList existing = tablesOnServer(db, failure);
            // Any salary table already present refuses the whole creation, and the URL in the
            // message has its password removed.
            if (failure.isEmpty() && !existing.isEmpty())
                failure = QStringLiteral("'%1' already exists: it holds %2")
                              .arg(QUrl(url).toString(QUrl::RemovePassword), existing.join(QStringLiteral(", ")));
            QSqlQuery q(db);
            // One transaction: the database gains every table or none.
            const bool began = failure.isEmpty() && db.transaction();
            if (failure.isEmpty() && !began)
                failure = Connection::describe(Engine::PostgreSQL, db.lastError());
            QStringList statements = serverCreateStatements();
            for (const QVector<Sql::Statement>& step : migrations())
                for (const Sql::Statement& statement : step)
                    statements << QString::fromUtf8(statement.postgresql);
            statements << QStringLiteral("UPDATE Paystrip_Version SET Version=%1").arg(currentVersion());
            // After the first failure the remaining statements are passed over without being run,
            // so the failure reported is the first one.
            for (const QString& s : std::as_const(statements)) {
                if (failure.isEmpty() && !q.exec(s))
                    failure = Connection::describe(Engine::PostgreSQL, q.lastError());
            }
            if (failure.isEmpty() && !db.commit())
                failure = Connection::describe(Engine::PostgreSQL, db.lastError());
            if (!failure.isEmpty() && began)
                db.rollback();
        }
        // The inner block has already destroyed db and q, so no handle to this connection is still
        // alive when it is closed.
        Connection::close(name);
        if (!failure.isEmpty())
            throw DbError(failure);
    }

    QStringList checkServer(const QString& url)
    {
        const QString name = QStringLiteral("payslip-check");
        QStringList problems;
        try {
            // A URL that cannot be opened yields its error as the only problem, with no connection
            // to close.
            Connection::open(url, name);
        } catch (const AppError& e) {
            return { e.text() };
        }
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QString failure;
            const QStringList found = tablesOnServer(db, failure);
            if (!failure.isEmpty())
                problems << failure;
            // Missing tables are reported only when the listing succeeded, so a failed listing is
            // not also reported as every table missing.
            for (const QString& t : tableNames())
                if (failure.isEmpty() && !found.contains(t))
                    problems << QStringLiteral("missing table %1").arg(t);
            QSqlQuery q(db);
            // A probe with a known answer: payslip_id('7') must return 7. Each later check runs
            // only while nothing has been found wrong.
            if (problems.isEmpty()
                && !(q.exec(QStringLiteral("select payslip_id('7')")) && q.next() && q.value(0).toInt() == 7))
                problems << QStringLiteral("missing function payslip_id");
            // The version must equal currentVersion() exactly, so an older and a newer server are
            // both reported.
            if (problems.isEmpty()
                && !(q.exec(QStringLiteral("select Version from Paystrip_Version")) && q.next()
                     && q.value(0).toInt() == currentVersion()))
                problems << QStringLiteral("Paystrip_Version is not %1").arg(currentVersion());
        }
        Connection::close(name);
        return problems;
    }
} // namespace

void createDatabase(const QString& path)
{
    if (Connection::isServerUrl(path))
        return createOnServer(path);
    // QFileInfo::exists follows symbolic links, so a link with a missing target would read as
    // absent; isSymLink refuses it too.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw AppError(QStringLiteral("'%1' already exists").arg(path));
    // Built under a temporary name beside the target and renamed into place: a killed init leaves no
    // half-made database under the real name. Salaries and digests are for the owner only.
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + QStringLiteral("/.payslip-init-XXXXXX"));
    if (!temporary.open())
        throw AppError(QStringLiteral("cannot create '%1': %2").arg(path, temporary.errorString()));
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString building = temporary.fileName();
    // Only the name is kept: SQLite opens the file itself, while the QTemporaryFile still removes
    // it on destruction unless told otherwise.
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
                // SQLite cannot change the journal mode to WAL inside a transaction, so this entry
                // waits until after the commit.
                if (s.startsWith(QLatin1String("PRAGMA")))
                    continue;
                if (!q.exec(s)) {
                    failure = q.lastError().databaseText();
                    break;
                }
            }
            // The upgrades a program applies to an older file make a new one current.
            for (const QVector<Sql::Statement>& step : migrations()) {
                for (const Sql::Statement& statement : step) {
                    // A failure in the create statements skips every migration, leaving the first
                    // error as the one reported.
                    if (failure.isEmpty() && !q.exec(QString::fromUtf8(statement.sqlite)))
                        failure = q.lastError().databaseText();
                }
            }
            // Stamping user_version with the step count means upgrade() finds the new file current
            // and applies nothing.
            if (failure.isEmpty() && !q.exec(QStringLiteral("PRAGMA user_version=%1").arg(currentVersion())))
                failure = q.lastError().databaseText();
            if (failure.isEmpty() && !db.commit())
                failure = db.lastError().databaseText();
            if (failure.isEmpty() && !q.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
                failure = q.lastError().databaseText();
        }
        db.close();
    }
    // removeDatabase runs after the block, once db is destroyed and no handle to the connection
    // remains.
    QSqlDatabase::removeDatabase(name);
    // Renaming only after the connection is closed means the real name never points at an open,
    // half-built database.
    if (failure.isEmpty() && !temporary.rename(path))
        failure = QStringLiteral("cannot rename to '%1': %2").arg(path, temporary.errorString());
    // Throwing here leaves autoRemove on, so the temporary file's destructor deletes the partly
    // built file.
    if (!failure.isEmpty())
        throw DbError(failure);
    // Auto-removal is switched off only after a successful rename, so the destructor leaves the
    // finished file in place.
    temporary.setAutoRemove(false);
}

QStringList check(const QString& path)
{
    if (Connection::isServerUrl(path))
        return checkServer(path);
    QStringList problems;
    const QString name = QStringLiteral("payslip-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read-only, so checking neither changes the file nor creates it when the path is
        // missing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problems << db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problems << q.lastError().databaseText();
            } else {
                // A sound file gives a single "ok" row; any other row describes one problem found.
                while (q.next())
                    if (q.value(0).toString() != QLatin1String("ok"))
                        problems << q.value(0).toString();
            }
            // Foreign keys are checked only once integrity passed, so a damaged file reports its
            // damage first.
            if (problems.isEmpty()) {
                if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
                    problems << q.lastError().databaseText();
                } else {
                    // Each row names the child table, the row id that refers out, and the parent
                    // table it points to.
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
