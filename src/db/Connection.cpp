#include "db/Connection.h"

#include "core/Errors.h"
#include "core/Session.h"
#include "db/DatabaseFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

QString fileProblem(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QStringLiteral("Could not find file '%1'.").arg(path);
    // An empty or foreign file is left as it is: the engine would turn it into a database of its own.
    const QString problem = DatabaseFile::problem(path);
    return problem.isEmpty() ? QString() : QStringLiteral("文件已损坏，请重新安装！\n") + problem;
}

// Returns the reason the file cannot serve; empty once `db` is open and set up.
QString openFile(QSqlDatabase& db, const QString& path)
{
    // A URI with mode=rw: the engine never creates a missing file.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + QStringLiteral("?mode=rw"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return DatabaseFile::describe(db.lastError());
    QString failure;
    QSqlQuery pragma(db);
    const auto answer = [&](const char* sql) {
        if (!failure.isEmpty())
            return QString();
        if (!pragma.exec(QLatin1String(sql))) {
            failure = DatabaseFile::describe(pragma.lastError());
            return QString();
        }
        return pragma.next() ? pragma.value(0).toString().toLower() : QString();
    };
    // The first read of the header: a foreign file is refused before anything could be written to it.
    if (!pragma.exec(QStringLiteral("PRAGMA schema_version")))
        failure = DatabaseFile::isForeignFileError(pragma.lastError())
            ? QStringLiteral("文件已损坏，请重新安装！\n") + DatabaseFile::notADatabase(path)
            : DatabaseFile::describe(pragma.lastError());
    // WAL with NORMAL sync: every write still commits at once, without a disk flush per row. WAL
    // needs its files beside the database; elsewhere the file keeps its own journal, synced fully.
    bool wal = answer("PRAGMA journal_mode") == QLatin1String("wal");
    if (!wal && failure.isEmpty() && DatabaseFile::writableInPlace(path))
        wal = answer("PRAGMA journal_mode=WAL") == QLatin1String("wal");
    answer(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    return failure;
}

QString openServer(QSqlDatabase& db, const ServerAddress& server, Connection::Refusal& refusal)
{
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setPassword(server.password);
    db.setDatabaseName(server.database);
    QString options = QStringLiteral("connect_timeout=10");
    if (!server.options.isEmpty())
        options += QLatin1Char(';') + server.options;
    db.setConnectOptions(options);
    if (!db.open()) {
        refusal = Connection::refusalOf(db.lastError());
        if (refusal == Connection::Refusal::None)
            refusal = Connection::Refusal::Other;
        return Connection::describe(Engine::PostgreSQL, db.lastError(), &server);
    }
    QSqlQuery setup(db);
    // A clerk waits a while for another's chunk, not for ever.
    if (!setup.exec(QStringLiteral("SET lock_timeout = '60s'")))
        return Connection::describe(Engine::PostgreSQL, setup.lastError());
    return QString();
}

bool has(const QSqlError& error, const char* text)
{
    return error.databaseText().contains(QLatin1String(text), Qt::CaseInsensitive)
        || error.driverText().contains(QLatin1String(text), Qt::CaseInsensitive);
}

} // namespace

QString ServerAddress::place() const
{
    return QStringLiteral("%1:%2").arg(host.isEmpty() ? QStringLiteral("localhost") : host).arg(port);
}

QString ServerAddress::url(const QString& withPassword) const
{
    QUrl u;
    u.setScheme(QStringLiteral("postgresql"));
    u.setHost(host);
    u.setPort(port);
    u.setUserName(user);
    if (!withPassword.isEmpty())
        u.setPassword(withPassword);
    u.setPath(QLatin1Char('/') + database);
    if (!options.isEmpty()) {
        QUrlQuery query;
        for (const QString& pair : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            query.addQueryItem(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        u.setQuery(query);
    }
    return u.toString(QUrl::FullyEncoded);
}

namespace Connection {

bool isServerUrl(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Engine engineOf(const QString& connectionString)
{
    return isServerUrl(connectionString) ? Engine::PostgreSQL : Engine::SQLite;
}

QString form(Engine engine, const Sql::Statement& statement)
{
    return QString::fromUtf8(engine == Engine::PostgreSQL && statement.postgresql ? statement.postgresql
                                                                                  : statement.sqlite);
}

ServerAddress parseServerUrl(const QString& text)
{
    const QUrl u(text.trimmed(), QUrl::StrictMode);
    const auto refuse = [&](const QString& why) {
        // Never the password: messages end up in screenshots and logs.
        const QString shown = u.isValid() ? u.toString(QUrl::RemovePassword) : QStringLiteral("（无法解析）");
        throw AppError(QStringLiteral("数据库地址“%1”无效：%2").arg(shown, why));
    };
    if (!u.isValid() || !isServerUrl(text))
        refuse(QStringLiteral("应为 postgresql://用户名@服务器:端口/数据库名"));
    ServerAddress a;
    a.host = u.host();
    a.port = u.port(5432);
    a.user = u.userName(QUrl::FullyDecoded);
    a.password = u.password(QUrl::FullyDecoded);
    a.database = u.path(QUrl::FullyDecoded).mid(1);
    if (a.user.isEmpty())
        refuse(QStringLiteral("缺少用户名"));
    if (a.database.isEmpty() || a.database.contains(QLatin1Char('/')))
        refuse(QStringLiteral("缺少数据库名"));
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(u).queryItems(QUrl::FullyDecoded)) {
        static const QRegularExpression keyword(QStringLiteral("^[a-z_]+$"));
        if (!keyword.match(key).hasMatch() || value.contains(QLatin1Char(';')) || value.contains(QLatin1Char(' ')))
            refuse(QStringLiteral("无法识别的参数“%1”").arg(key));
        options << key + QLatin1Char('=') + value;
    }
    a.options = options.join(QLatin1Char(';'));
    return a;
}

void open(const QString& connectionString, const QString& name)
{
    const bool server = isServerUrl(connectionString);
    const ServerAddress address = server ? parseServerUrl(connectionString) : ServerAddress{};
    const QString path = server ? QString() : dataSourceOf(connectionString);
    if (!server) {
        const QString problem = fileProblem(path);
        if (!problem.isEmpty())
            throw DbError(problem);
    }
    QString failure;
    Refusal refusal = Refusal::None;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (!db.isValid())
            failure = QStringLiteral("缺少 PostgreSQL 数据库驱动，请安装 libqt6sql6-psql。");
        else
            failure = server ? openServer(db, address, refusal) : openFile(db, path);
        if (!failure.isEmpty())
            db.close();
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(name);
        if (refusal != Refusal::None)
            throw Refused(failure, refusal);
        throw DbError(failure);
    }
}

void close(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString describe(Engine engine, const QSqlError& error, const ServerAddress* server)
{
    if (engine == Engine::SQLite)
        return DatabaseFile::describe(error);
    // The server's first line, without its severity: what went wrong, not where in which function.
    QString engineText = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).trimmed();
    engineText = engineText.section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    engineText.remove(severity);
    const QString state = error.nativeErrorCode();
    QString sentence;
    // {server}, {user} and {database} name what refused the connection.
    switch (refusalOf(error)) {
    case Refusal::PasswordNeeded:
        sentence = QStringLiteral("数据库服务器 {server} 要求用户“{user}”的密码。");
        break;
    case Refusal::PasswordWrong:
        sentence = QStringLiteral("数据库服务器 {server} 拒绝了用户“{user}”的密码。");
        break;
    case Refusal::Other:
        if (has(error, "does not exist") && has(error, "database"))
            sentence = QStringLiteral("数据库服务器 {server} 上没有数据库“{database}”。");
        else if (has(error, "role") || has(error, "pg_hba"))
            sentence = QStringLiteral("数据库服务器 {server} 不允许用户“{user}”连接数据库“{database}”。");
        else
            sentence = QStringLiteral("无法连接数据库服务器 {server}。请确认服务器已启动，地址和端口无误，网络畅通。");
        break;
    case Refusal::None:
        if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
            sentence = QStringLiteral("其他用户正在修改同一数据，请稍后再试。");
        else if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01"))
            sentence = QStringLiteral("与数据库服务器的连接已断开，数据可能未保存。");
        else if (state == QLatin1String("42P01"))
            sentence = QStringLiteral("数据库中缺少数据表，可能不是本程序的数据库。");
        else if (state == QLatin1String("53100"))
            sentence = QStringLiteral("数据库服务器磁盘空间不足，数据未保存。");
        else if (state == QLatin1String("42501"))
            sentence = QStringLiteral("数据库用户没有修改数据的权限，数据未保存。");
        break;
    }
    const ServerAddress named = server ? *server : ServerAddress{};
    sentence.replace(QLatin1String("{server}"), named.place())
        .replace(QLatin1String("{user}"), named.user)
        .replace(QLatin1String("{database}"), named.database);
    return sentence.isEmpty() ? engineText : sentence + QLatin1Char('\n') + engineText;
}

Refusal refusalOf(const QSqlError& error)
{
    if (error.type() != QSqlError::ConnectionError)
        return Refusal::None;
    if (has(error, "no password supplied"))
        return Refusal::PasswordNeeded;
    if (has(error, "password authentication failed"))
        return Refusal::PasswordWrong;
    return Refusal::Other;
}

} // namespace Connection
