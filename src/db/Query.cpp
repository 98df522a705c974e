/*
 * Wraps a Qt SQL connection as an in-memory dataset that works on either SQLite or PostgreSQL.
 * setSQL turns :name markers into positional placeholders for each engine's form of the statement.
 * open runs the statement, copies every row into a RowStore and types its fields from the declared
 * column types. Edits go to a separate edit row; post writes it with an insert or update that is
 * generated for the table after FROM, keyed by its integer key column. Inside a transaction each
 * write is logged so that rollback can restore the rows in memory. Signals bracket every row
 * change for views. Calls go in this order: connection string, then setSQL, then setParam, then
 * open or exec.
 */
#include "db/Query.h"

#include "db/Schema.h"

#include "core/Errors.h"
#include "core/Gbk.h"
#include "core/Session.h"
#include "core/TextNeedle.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

namespace {

// Numbers each named connection, so every Query that connects gets a distinct name such as
// payslip-3; the counter only grows.
int g_connectionSerial = 0;

// A marker starts with a letter or underscore and may go on with digits; isLetter also accepts
// non-ASCII letters.
bool isIdentChar(QChar c, bool first)
{
    return c == '_' || c.isLetter() || (!first && c.isDigit());
}

// Replaces :name markers outside quotes by '?' and returns the names in order of appearance.
QString extractMarkers(const QString& sql, QStringList& markers)
{
    // Example: "where a=:id and b='x:y' and c::int" gives "where a=? and b='x:y' and c::int" with
    // markers ["id"]. Text inside '…', "…" or […] is copied untouched; a doubled quote closes and
    // reopens at once, so it stays inside.
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"' || c == '[') {
            quote = c == '[' ? QChar(']') : c;
            out += c;
            continue;
        }
        // A marker needs an identifier start after the colon and no colon or identifier character
        // before it. This keeps the casts in "c::int" and text like "a:b" unchanged.
        const bool markerStart = c == ':' && i + 1 < sql.size() && isIdentChar(sql[i + 1], true)
            && (i == 0 || (sql[i - 1] != ':' && !isIdentChar(sql[i - 1], false)));
        if (!markerStart) {
            out += c;
            continue;
        }
        int j = i + 1;
        while (j < sql.size() && isIdentChar(sql[j], false))
            ++j;
        markers << sql.mid(i + 1, j - i - 1);
        out += '?';
        // The index is set to the marker's last character because the loop's ++i moves past it.
        i = j - 1;
    }
    return out;
}

// Checks run in order and the first hit wins: "BIGINT" is Integer and "NUMERIC(10,2)" is Float.
// Only text types take a width, so "VARCHAR(40)" gives Text with size 40 and "TEXT" gives size 0.
FieldDef::Type typeFromDeclared(const QString& declared, int& size)
{
    const QString t = declared.toUpper();
    size = 0;
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    if (t.contains("INT"))
        return FieldDef::Integer;
    if (t.contains("BOOL") || t.contains("BIT") || t.contains("YESNO"))
        return FieldDef::Bool;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB") || t.contains("NUM") || t.contains("DEC"))
        return FieldDef::Float;
    const auto m = width.match(t);
    if (m.hasMatch())
        size = m.captured(1).toInt();
    return FieldDef::Text;
}

// Names the variant's type for the ConvertError message; every non-null type other than string,
// double and bool is reported as Integer.
QString typeName(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("Null");
    switch (v.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("String");
    case QMetaType::Double:
        return QStringLiteral("Double");
    case QMetaType::Bool:
        return QStringLiteral("Boolean");
    default:
        return QStringLiteral("Integer");
    }
}

// Integers of every width come back as the file's engine gives them: 64-bit signed.
void asFileEngineHasIt(QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // A null integer stays null but takes the qlonglong type, so both engines report the same
        // type for the same column.
        value = value.isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(value.toLongLong());
        break;
    default:
        break;
    }
}

} // namespace

Query::Query(QObject* parent)
    : QObject(parent)
{
}

Query::~Query()
{
    // Cached prepared statements are released before the named connection is closed, so none still
    // refers to it.
    m_lastWrite = WriteStatement();
    m_writeCache.clear();
    m_guard.query.reset();
    if (!m_connectionName.isEmpty())
        Connection::close(m_connectionName);
}

void Query::setConnectionString(const QString& connectionString)
{
    // active() is checked first, so the connection cannot change while rows are open.
    if (active())
        throw AppError(QStringLiteral("Operation not allowed on an open query"));
    // The same string keeps the connection and its prepared statements. A new string drops them
    // all, because they belong to the old connection; ensureConnection opens the next one only
    // when a statement needs it.
    if (connectionString == m_connectionString)
        return;
    m_connectionString = connectionString;
    m_engine = Connection::engineOf(connectionString);
    m_writeCache.clear();
    m_lastWriteKey.clear();
    m_lastWrite = WriteStatement();
    m_guard.query.reset();
    if (!m_connectionName.isEmpty()) {
        Connection::close(m_connectionName);
        m_connectionName.clear();
    }
}

void Query::ensureConnection()
{
    if (!m_connectionName.isEmpty())
        return;
    const QString name = QStringLiteral("payslip-%1").arg(++g_connectionSerial);
    Connection::open(m_connectionString, name);
    m_connectionName = name;
}

void Query::setSQL(const QString& sql)
{
    setForms(sql, sql);
}

void Query::setSQL(const Sql::Statement& statement)
{
    const QString sqlite = QString::fromUtf8(statement.sqlite);
    // A statement without a PostgreSQL form runs its SQLite text on both engines.
    setForms(sqlite, statement.postgresql ? QString::fromUtf8(statement.postgresql) : sqlite);
}

QString Query::form(const Sql::Statement& statement) const
{
    return Connection::form(m_engine, statement);
}

void Query::setForms(const QString& sqlite, const QString& postgresql)
{
    // Closing first drops rows that came from the previous statement.
    close();
    m_sql = sqlite;
    for (QStringList& m : m_markers)
        m.clear();
    m_engineSql[int(Engine::SQLite)] = extractMarkers(sqlite, m_markers[int(Engine::SQLite)]);
    m_engineSql[int(Engine::PostgreSQL)] = extractMarkers(postgresql, m_markers[int(Engine::PostgreSQL)]);
    QStringList names;
    QHash<QString, QVariant> params;
    // The parameter set is the union of both forms' markers, compared without case; the first
    // spelling is kept. Every value starts as null, so values set before setSQL are lost.
    for (const QString& m : m_markers[int(Engine::SQLite)] + m_markers[int(Engine::PostgreSQL)]) {
        const QString key = m.toLower();
        if (!params.contains(key)) {
            names << m;
            params.insert(key, QVariant());
        }
    }
    m_paramNames = names;
    m_params = params;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.toLower();
    // A name found in neither form throws, so a misspelt parameter fails at once instead of
    // binding as null.
    if (!m_params.contains(key))
        throw AppError(QStringLiteral("Parameter '%1' not found").arg(name));
    m_params[key] = value;
}

QVariant Query::param(const QString& name) const
{
    // A handler asks for the same parameter row after row: no lower-casing each time.
    auto key = m_paramKey.constFind(name);
    // Cached by exact spelling; the stored key is the lowercase name that m_params uses.
    if (key == m_paramKey.constEnd())
        key = m_paramKey.insert(name, name.toLower());
    return m_params.value(key.value());
}

QSqlQuery Query::prepare(const QString& sql)
{
    ensureConnection();
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    // Forward-only reading fits how results are used here: open copies each row once, in order.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raise(q);
    return q;
}

QSqlQuery Query::run()
{
    // The server prepares only statements that read or change rows: one without parameters (a table
    // made, a trigger) goes as it is.
    if (markers().isEmpty()) {
        ensureConnection();
        QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
        q.setForwardOnly(true);
        if (!q.exec(engineSql()))
            raise(q);
        return q;
    }
    // Parameters bind by position in marker order, so a name that appears twice in the text is
    // bound at both places.
    QSqlQuery q = prepare(engineSql());
    bindParams(q);
    if (!q.exec())
        raise(q);
    return q;
}

void Query::bindParams(QSqlQuery& q) const
{
    const QStringList& names = markers();
    // An unset parameter binds as a null QVariant.
    for (int i = 0; i < names.size(); ++i)
        q.bindValue(i, m_params.value(names[i].toLower()));
}

void Query::raise(const QSqlQuery& q) const
{
    // Always throws: every failed prepare or exec becomes a DbError with the engine-specific
    // description.
    throw DbError(Connection::describe(m_engine, q.lastError()));
}

QHash<QString, QString> Query::loadTableInfo(const QString& table)
{
    m_table.clear();
    m_keyColumn.clear();
    ensureConnection();
    QSqlQuery info(QSqlDatabase::database(m_connectionName, false));
    info.setForwardOnly(true);
    // The table name is inserted into the column query as text, not bound as a parameter.
    if (!info.exec(form(Sql::TableColumns).arg(table)))
        raise(info);
    QHash<QString, QString> declared;
    while (info.next()) {
        // Column 1 of each result row is the column name, column 2 the declared type, and column 5
        // the key flag.
        const QString name = info.value(1).toString();
        declared.insert(name.toLower(), info.value(2).toString());
        // The key column must be flagged and have an integer type. If several qualify, the last
        // one wins.
        if (info.value(5).toInt() == 1 && info.value(2).toString().toUpper().contains("INT"))
            m_keyColumn = name;
    }
    // An unknown table yields no columns, so m_table stays empty and the dataset is read-only.
    if (!declared.isEmpty())
        m_table = table;
    return declared;
}

void Query::open()
{
    close();
    m_fieldLookup.clear();
    // Write statements name the fields of the last opening.
    m_writeCache.clear();
    // Cached insert and update statements name columns of the previous result, so they cannot
    // survive a new field list.
    m_lastWriteKey.clear();
    m_lastWrite = WriteStatement();
    // The table's columns are asked for first: the server hands a result over row by row, and a second
    // statement on the connection in between would drop the rest.
    static const QRegularExpression fromTable(QStringLiteral("\\bfrom\\s+([A-Za-z_]\\w*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Only the first "from <name>" in the SQLite form is used. In "select a,b from
    // Paystrip_LogItem where …" it gives Paystrip_LogItem.
    const auto m = fromTable.match(m_sql);
    m_table.clear();
    m_keyColumn.clear();
    const QHash<QString, QString> declared = m.hasMatch() ? loadTableInfo(m.captured(1)) : QHash<QString, QString>();

    QSqlQuery q = run();
    const QSqlRecord rec = q.record();
    m_columns.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_columns << Schema::spelling(rec.fieldName(i));

    // Declared types give the fields their kinds; an expression column has none.
    m_fields.clear();
    for (const QString& c : std::as_const(m_columns)) {
        // A size of -1 marks a column with no declared type; its kind is inferred from the data
        // further down.
        FieldDef f{ c, FieldDef::Text, -1 };
        const auto type = declared.constFind(c.toLower());
        if (type != declared.constEnd())
            f.type = typeFromDeclared(type.value(), f.size);
        m_fields << f;
    }

    RowStore rows;
    const int n = int(m_columns.size());
    QVector<QVariant> row(n);
    // Only PostgreSQL rows are normalised; SQLite already returns integers as qlonglong.
    const bool server = m_engine == Engine::PostgreSQL;
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            row[i] = q.value(i);
            if (server)
                asFileEngineHasIt(row[i]);
        }
        rows.append(row);
    }
    // A failure while reading rows only shows up after the loop ends, so it is checked here.
    if (q.lastError().isValid())
        raise(q);

    // Untyped result columns (an expression) take their kind from the value.
    for (int i = 0; i < n; ++i) {
        if (m_fields[i].size != -1)
            continue;
        m_fields[i].size = 0;
        // Only the first row decides the type. A qlonglong value, as from count(*), gives Integer;
        // an empty result leaves the column as Text.
        const int kind = rows.isEmpty() ? QMetaType::UnknownType : rows.value(0, i).typeId();
        if (kind == QMetaType::LongLong)
            m_fields[i].type = FieldDef::Integer;
        else if (kind == QMetaType::Double)
            m_fields[i].type = FieldDef::Float;
    }

    // The key column must be in the result, matched exactly without case. Without it the table is
    // cleared, because updates and deletes need the key.
    m_keyIndex = m_keyColumn.isEmpty()
        ? -1
        : int(m_columns.indexOf(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(m_keyColumn)),
                                                   QRegularExpression::CaseInsensitiveOption)));
    if (m_keyIndex < 0)
        m_table.clear();

    m_fieldColumn.clear();
    // Fixed fields replace the result's field list in their own order. Each must exist, and a
    // Float field also accepts an Integer column. If two result columns share a name, the later
    // one is used.
    if (!m_fixedFields.isEmpty()) {
        QVector<FieldDef> fields;
        for (const FieldDef& fixed : std::as_const(m_fixedFields)) {
            int col = -1;
            for (int i = 0; i < n; ++i)
                if (m_columns[i].compare(fixed.name, Qt::CaseInsensitive) == 0)
                    col = i;
            if (col < 0)
                throw DbError(QStringLiteral("Field '%1' not found").arg(fixed.name));
            if (m_fields[col].type != fixed.type
                && !(fixed.type == FieldDef::Float && m_fields[col].type == FieldDef::Integer))
                throw DbError(QStringLiteral("Type mismatch for field '%1'").arg(fixed.name));
            fields << fixed;
            m_fieldColumn << col;
        }
        m_fields = fields;
    } else {
        for (int i = 0; i < n; ++i)
            m_fieldColumn << i;
    }

    m_fieldLookup.clear();
    m_undo.clear();
    // aboutToReset and resetDone bracket the swap, so attached views never read a half-replaced
    // row set.
    emit aboutToReset();
    m_rows = std::move(rows);
    m_state = Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    emit resetDone();
}

std::unique_ptr<QSqlQuery> Query::cursor()
{
    // Returns the live statement without copying rows; the caller reads it forward from there.
    return std::make_unique<QSqlQuery>(run());
}

int Query::exec()
{
    close();
    QSqlQuery q = run();
    // Returns the count as the driver reports it; the dataset is closed and holds no rows
    // afterwards.
    return q.numRowsAffected();
}

void Query::close()
{
    // Closing an inactive dataset does nothing and emits no signals.
    if (m_state == Inactive)
        return;
    emit aboutToReset();
    m_state = Inactive;
    m_rows.clear();
    m_undo.clear();
    m_fieldLookup.clear();
    m_editRow.clear();
    m_fields.clear();
    m_fieldColumn.clear();
    m_current = -1;
    m_eof = true;
    m_modified = false;
    emit resetDone();
}

void Query::requery()
{
    // A pending edit is written before reopening, so it is not lost. If post throws, the dataset
    // is not reopened.
    if (m_state == Edit || m_state == Insert)
        post();
    open();
}

void Query::beginTransaction()
{
    ensureConnection();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.transaction())
        throw DbError(Connection::describe(m_engine, db.lastError()));
    m_inTransaction = true;
    // The guard runs again in each new transaction, and the undo log starts empty.
    m_guarded = false;
    m_undo.clear();
}

void Query::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.commit())
        throw DbError(Connection::describe(m_engine, db.lastError()));
    // The written rows stay once committed, so their undo entries are dropped.
    m_inTransaction = false;
    m_guarded = false;
    m_undo.clear();
}

void Query::rollback()
{
    // Rows in memory are restored before the database rollback, and the flags are cleared even if
    // that rollback then throws.
    restoreRows();
    m_inTransaction = false;
    m_guarded = false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.rollback())
        throw DbError(Connection::describe(m_engine, db.lastError()));
}

void Query::setWriteGuard(const Sql::Statement& guard, const QVariant& guardParam, const QString& refusal)
{
    // A null query handle makes runWriteGuard prepare the new guard statement the first time it
    // runs.
    m_guard = WriteGuard{ guard, guardParam, refusal, nullptr };
    m_guarded = false;
}

void Query::clearWriteGuard()
{
    m_guard = WriteGuard{};
    m_guarded = false;
}

void Query::runWriteGuard()
{
    // The guard runs at most once until the next transaction starts or the guard is set again.
    if (!m_guard.statement.sqlite || m_guarded)
        return;
    if (!m_guard.query) {
        QStringList names;
        // Marker names are thrown away: the guard takes one parameter, bound at position 0.
        m_guard.query = std::make_shared<QSqlQuery>(prepare(extractMarkers(form(m_guard.statement), names)));
    }
    QSqlQuery& q = *m_guard.query;
    q.bindValue(0, m_guard.param);
    if (!q.exec())
        raise(q);
    const int touched = q.numRowsAffected();
    q.finish();
    // Exactly one affected row grants the write. Zero or two rows throw the refusal text as an
    // AppError.
    if (touched != 1)
        throw AppError(m_guard.refusal);
    m_guarded = true;
}

// The server gives up a whole transaction at its first failed statement, where the file's engine gives up
// the statement alone. What the transaction wrote before the failure is written again in a fresh one, so
// that both engines keep the same rows; where that cannot be done the transaction is undone whole and the
// rows in memory with it.
void Query::replayTransaction()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    db.rollback();
    m_guarded = false;
    const QVector<Undo> done = m_undo;
    const State state = m_state;
    const QVector<QVariant> editRow = m_editRow;
    const int current = m_current;
    const bool modified = m_modified;
    const bool replayable
        = std::all_of(done.cbegin(), done.cend(), [](const Undo& u) { return u.kind != Undo::Deleted; });
    try {
        if (!replayable)
            throw DbError(QString());
        if (!db.transaction())
            throw DbError(Connection::describe(m_engine, db.lastError()));
        // Each logged write is done again in its original order, as an insert or an update of the
        // row now in memory. An insert stores the new key that the server returns.
        for (const Undo& u : done) {
            m_current = u.row;
            m_editRow = m_rows.row(u.row);
            m_state = u.kind == Undo::Inserted ? Insert : Edit;
            writeRow();
            m_rows.setRow(u.row, m_editRow);
        }
    } catch (...) {
        m_state = state;
        m_editRow = editRow;
        m_current = current;
        db.rollback();
        m_inTransaction = false;
        m_guarded = false;
        if (state == Edit)
            cancel();
        else if (state == Insert)
            m_modified = modified;
        restoreRows();
        throw;
    }
    // After a successful replay the interrupted edit is put back, so the caller's post can be
    // tried again after it sees the error.
    m_state = state;
    m_editRow = editRow;
    m_current = current;
    m_modified = modified;
}

// Rows the grid shows as stored must be stored: what the transaction wrote leaves memory with it.
void Query::restoreRows()
{
    if (m_undo.isEmpty())
        return;
    if (m_state == Edit)
        cancel();
    // Entries are undone newest first, so each recorded position is still valid. Example: an
    // insert at 5 and then a delete at 2 put row 2 back first and then remove row 5.
    for (auto it = m_undo.crbegin(); it != m_undo.crend(); ++it) {
        switch (it->kind) {
        case Undo::Inserted:
            emit rowAboutToBeRemoved(it->row);
            m_rows.remove(it->row);
            // Removing a row before the current one, or the last row while it is current, moves
            // current down by one.
            if (m_current > it->row || m_current >= m_rows.size())
                --m_current;
            emit rowRemoved(it->row);
            break;
        case Undo::Updated:
            m_rows.setPacked(it->row, it->before);
            emit rowChanged(it->row);
            break;
        case Undo::Deleted:
            emit rowAboutToBeInserted(it->row);
            m_rows.insertPacked(it->row, it->before);
            // Putting a row back at or before the current one shifts current up. An empty dataset
            // makes the restored row current.
            if (m_current >= it->row)
                ++m_current;
            else if (m_current < 0)
                m_current = it->row;
            emit rowInserted(it->row);
            break;
        }
    }
    m_undo.clear();
    m_eof = m_rows.isEmpty();
    emit currentChanged(m_current);
}

const FieldDef& Query::field(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throwListIndexError(index);
    return m_fields[index];
}

int Query::fieldIndex(const QString& name) const
{
    // Handlers ask for the same field by the same name row after row.
    const auto known = m_fieldLookup.constFind(name);
    if (known != m_fieldLookup.constEnd())
        return known.value();
    int found = -1;
    // Lookup is case-insensitive and the first match wins. A miss is cached as -1 too; open and
    // close clear the cache because the fields change.
    for (int i = 0; i < m_fields.size() && found < 0; ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    m_fieldLookup.insert(name, found);
    return found;
}

int Query::fieldIndexOrThrow(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw AppError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

bool Query::isKeyField(int field) const
{
    return m_keyIndex >= 0 && field >= 0 && field < m_fieldColumn.size() && m_fieldColumn[field] == m_keyIndex;
}

QVariant Query::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        throwListIndexError(row);
    if (field < 0 || field >= m_fieldColumn.size())
        throwListIndexError(field);
    // Field indexes go through m_fieldColumn, so with fixed fields, field 0 can be any result
    // column.
    return cell(row, m_fieldColumn[field]);
}

QVariant Query::cell(int row, int column) const
{
    // The current row in Edit or Insert state is read from the edit buffer, so readers see
    // unposted changes.
    if (row == m_current && (m_state == Edit || m_state == Insert))
        return m_editRow[column];
    return m_rows.value(row, column);
}

QString Query::asText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString Query::text(int row, int field) const
{
    return asText(value(row, field));
}

int Query::findRow(const QVector<int>& fields, const TextNeedle& needle, int from, int to) const
{
    QVector<int> columns;
    for (int f : fields)
        if (f >= 0 && f < m_fieldColumn.size())
            columns << m_fieldColumn[f];
    if (columns.isEmpty() || needle.isEmpty())
        return -1;
    // from is included and to is not; the direction follows their order. Both are clamped to
    // -1..size, so from 9 to -1 on ten rows searches rows 9 down to 0.
    const int step = from <= to ? 1 : -1;
    from = qBound(-1, from, int(m_rows.size()));
    to = qBound(-1, to, int(m_rows.size()));
    const bool editing = m_state == Edit || m_state == Insert;
    for (int row = from; row != to; row += step) {
        if (row < 0 || row >= m_rows.size())
            continue;
        // The row being edited shows its edit, which the stored rows do not hold yet.
        if (editing && row == m_current) {
            for (int c : std::as_const(columns))
                if (needle.in(asText(m_editRow[c])))
                    return row;
        } else if (m_rows.contains(row, columns, needle)) {
            return row;
        }
    }
    return -1;
}

void Query::setRecNo(int row)
{
    if (row == m_current)
        return;
    // An appended row left untouched is dropped. A target after it moves down one, so with row 3
    // dropped, target 7 becomes 6.
    if (m_state == Insert && !m_modified) {
        // Leaving an untouched new row drops it.
        const int dropped = m_current;
        cancel();
        if (row > dropped)
            --row;
    } else if (m_state == Edit || m_state == Insert) {
        // A changed row is posted before the move. If post throws, the current row stays where it
        // was.
        post();
    }
    // The range is checked after the drop, against the row count that now applies.
    if (row < 0 || row >= m_rows.size())
        throwListIndexError(row);
    m_current = row;
    m_eof = false;
    emit currentChanged(row);
}

void Query::first()
{
    // Reaching the end only sets m_eof and leaves the current row in place, so a loop of first,
    // then next until eof, visits each row once.
    if (m_rows.isEmpty()) {
        m_eof = true;
        return;
    }
    setRecNo(0);
}

void Query::next()
{
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    setRecNo(m_current + 1);
}

QVariant Query::fieldValue(const QString& name) const
{
    // The name is checked even when there is no current row, so a misspelt field throws on an
    // empty result too.
    const int f = fieldIndexOrThrow(name);
    if (m_current < 0)
        return QVariant();
    return value(m_current, f);
}

QString Query::fieldText(const QString& name) const
{
    return asText(fieldValue(name));
}

int Query::fieldInt(const QString& name) const
{
    const QVariant v = fieldValue(name);
    if (v.isNull())
        return 0;
    // Null gives 0. Text goes through parseInteger and other types through toInt.
    if (v.typeId() == QMetaType::QString)
        return parseInteger(v.toString());
    return v.toInt();
}

bool Query::fieldBool(const QString& name) const
{
    const QVariant v = fieldValue(name);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        // "true" or "yes" in any case counts, as does non-zero integer text: "2" is true and "no"
        // is false.
        return t.compare("true", Qt::CaseInsensitive) == 0 || t.compare("yes", Qt::CaseInsensitive) == 0
            || (t.toLongLong() != 0);
    }
    return v.toLongLong() != 0;
}

double Query::fieldFloat(const QString& name) const
{
    const QVariant v = fieldValue(name);
    bool ok = false;
    // Every value goes through its text, so 5, "5" and 5.0 all give 5.0. Null or "abc" throws
    // ConvertError.
    const double d = v.isNull() ? 0.0 : v.toString().trimmed().toDouble(&ok);
    if (v.isNull() || !ok)
        throw ConvertError(
            QStringLiteral("Could not convert variant of type (%1) into type (Double)").arg(typeName(v)));
    return d;
}

void Query::append()
{
    if (m_state == Inactive)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // A pending edit is posted first; if that throws, no row is appended.
    if (m_state == Edit || m_state == Insert)
        post();
    const int row = int(m_rows.size());
    emit rowAboutToBeInserted(row);
    m_editRow.fill(QVariant(), m_columns.size());
    // The new row exists in the store as all-null cells until posted; m_modified stays false, so
    // moving away unchanged drops it.
    m_rows.appendEmpty(int(m_columns.size()));
    m_state = Insert;
    m_modified = false;
    m_current = row;
    m_eof = false;
    emit rowInserted(row);
    emit currentChanged(row);
}

void Query::edit()
{
    if (m_state == Inactive)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // In Edit or Insert state this does nothing, so the buffer keeps its changes.
    if (m_state != Browse)
        return;
    if (m_current < 0)
        throw AppError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_editRow = m_rows.row(m_current);
    m_state = Edit;
    m_modified = false;
}

QVariant Query::convert(const FieldDef& f, const QVariant& v) const
{
    if (v.isNull())
        return QVariant();
    // Empty text in a non-text field becomes null: "" for an Integer field stores null, not 0.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && f.type != FieldDef::Text)
        return QVariant();
    switch (f.type) {
    case FieldDef::Integer:
        if (v.typeId() == QMetaType::QString)
            return QVariant(qlonglong(parseInteger64(v.toString())));
        return QVariant(v.toLongLong());
    case FieldDef::Float: {
        if (v.typeId() != QMetaType::QString)
            return QVariant(v.toDouble());
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return QVariant(d);
    }
    case FieldDef::Bool:
        // Booleans are stored as integer 1 or 0.
        return QVariant(qlonglong(v.toBool() ? 1 : 0));
    case FieldDef::Text:
        break;
    }
    if (f.size <= 0 && v.typeId() == QMetaType::QString)
        return v;
    const QString t = v.toString();
    // A declared width sends the text through Gbk::truncate with that size; text without a width
    // passes unchanged.
    return f.size > 0 ? QVariant(Gbk::truncate(t, f.size)) : QVariant(t);
}

void Query::setFieldValue(int field, const QVariant& value)
{
    // Setting a value in Browse state starts an edit of the current row.
    if (m_state == Browse)
        edit();
    if (m_state == Inactive)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const FieldDef& f = this->field(field);
    m_editRow[m_fieldColumn[field]] = convert(f, value);
    m_modified = true;
    emit rowChanged(m_current);
}

void Query::setFieldTexts(const QVector<int>& fields, const QStringList& texts)
{
    if (m_state == Browse)
        edit();
    if (m_state == Inactive)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Pairs are taken up to the shorter list, and a negative index skips its text. All changes
    // emit a single rowChanged.
    const qsizetype n = qMin(fields.size(), texts.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (fields[i] < 0)
            continue;
        const FieldDef& f = field(fields[i]);
        QVariant& cell = m_editRow[m_fieldColumn[fields[i]]];
        // Text of any length goes in as it is: no variant made twice.
        if (f.type == FieldDef::Text && f.size <= 0)
            cell = texts[i];
        else
            cell = convert(f, texts[i]);
        m_modified = true;
    }
    emit rowChanged(m_current);
}

void Query::setFieldValue(const QString& name, const QVariant& value)
{
    setFieldValue(fieldIndexOrThrow(name), value);
}

void Query::post()
{
    if (m_state != Edit && m_state != Insert)
        return;
    if (beforePost)
        beforePost(*this);
    if (m_state == Browse) // the handler ended the edit: the row is written as it stands
        m_editRow = m_rows.row(m_current);
    const bool inserting = m_state == Insert;
    // A guarded write takes its guard's lock in a transaction of its own.
    std::optional<Transaction> own;
    if (m_guard.statement.sqlite && !m_inTransaction)
        own.emplace(*this);
    // A before-image is kept only for an update inside a transaction. An insert is undone by
    // removing the row and needs none.
    const QByteArray before = m_inTransaction && !inserting ? m_rows.packed(m_current) : QByteArray();
    try {
        writeRow();
        if (own) {
            own->commit();
            own.reset();
        }
    } catch (const DbError&) {
        // Only a failure inside the caller's PostgreSQL transaction is replayed. The file engine
        // keeps the transaction's earlier writes, and a write in its own transaction has nothing
        // earlier to keep.
        if (m_inTransaction && !own && m_engine == Engine::PostgreSQL)
            replayTransaction();
        throw;
    }
    // The stored row takes the edit row, including any key returned by an insert.
    m_rows.setRow(m_current, m_editRow);
    if (m_inTransaction)
        m_undo.append({ inserting ? Undo::Inserted : Undo::Updated, m_current, before });
    m_editRow.clear();
    m_state = Browse;
    m_modified = false;
    emit rowChanged(m_current);
}

// The statement for a kind of write ('I' insert, 'U' update) and the fields it names (a byte a field).
const Query::WriteStatement& Query::writeStatement(const QByteArray& key)
{
    // Consecutive rows usually share one null pattern, so the last statement is returned without a
    // hash lookup.
    if (key == m_lastWriteKey)
        return m_lastWrite;
    auto it = m_writeCache.find(key);
    if (it == m_writeCache.end()) {
        WriteStatement w;
        QStringList names;
        // Example: fields id (the key), name and amount, inserting with amount null, give key
        // "I",0,1,0 and "insert into T(name) values(:v0) returning id".
        for (int f = 0; f < m_fieldColumn.size(); ++f)
            if (key[f + 1]) {
                w.columns << m_fieldColumn[f];
                names << m_columns[m_fieldColumn[f]];
                w.markers << QStringLiteral(":v%1").arg(w.markers.size());
            }
        QString sql;
        if (key[0] == 'I') {
            // The new row's key comes back with the insert, on either engine.
            if (names.isEmpty())
                sql = QStringLiteral("insert into %1 default values returning %2").arg(m_table, m_keyColumn);
            else
                sql = QStringLiteral("insert into %1(%2) values(%3) returning %4")
                          .arg(m_table, names.join(','), w.markers.join(','), m_keyColumn);
        } else {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i)
                sets << names[i] + '=' + w.markers[i];
            // The key marker comes last, and writeRow binds it separately from the field values.
            w.markers << QStringLiteral(":key");
            sql = QStringLiteral("update %1 set %2 where %3=:key").arg(m_table, sets.join(','), m_keyColumn);
        }
        w.query = std::make_shared<QSqlQuery>(prepare(sql));
        // The key is stored as its own copy, because writeRow reuses its key buffer for the next
        // row.
        it = m_writeCache.insert(QByteArray(key.constData(), key.size()), w);
    }
    m_lastWriteKey = QByteArray(key.constData(), key.size());
    m_lastWrite = it.value();
    return m_lastWrite;
}

void Query::writeRow()
{
    if (m_table.isEmpty())
        throw AppError(QStringLiteral("Cannot modify a read-only dataset"));
    // The guard runs before any statement is built, so a refused write sends nothing to the table.
    runWriteGuard();
    QVector<QVariant>& values = m_editRow;
    const bool insert = m_state == Insert;
    // An insert leaves out the empty cells, so the table's defaults apply; an update names every field.
    QByteArray& key = m_writeKey;
    key.resize(m_fieldColumn.size() + 1);
    char* k = key.data();
    k[0] = insert ? 'I' : 'U';
    for (int f = 0; f < m_fieldColumn.size(); ++f) {
        const int c = m_fieldColumn[f];
        // The key column is never written. An insert also leaves out null cells, so the table's
        // defaults fill them.
        k[f + 1] = c != m_keyIndex && !(insert && values[c].isNull());
    }
    const WriteStatement& w = writeStatement(key);
    QSqlQuery& q = *w.query;
    for (int i = 0; i < w.columns.size(); ++i)
        q.bindValue(w.markers[i], values[w.columns[i]]);
    if (!insert)
        q.bindValue(w.markers.last(), values[m_keyIndex]);
    if (!q.exec())
        raise(q);
    const bool vanished = !insert && q.numRowsAffected() == 0;
    if (insert) {
        // An insert must return its key row; a missing row is reported as the statement's error.
        if (!q.next())
            raise(q);
        values[m_keyIndex] = q.value(0);
        asFileEngineHasIt(values[m_keyIndex]);
    }
    q.finish();
    // The stored row went away while it was being edited (its set's rows were deleted): write it anew
    // rather than report a write that changed nothing.
    if (vanished) {
        // The repeat is an insert and cannot vanish, so this recursion stops after one level. The
        // row comes back with a new key.
        m_state = Insert;
        writeRow();
    }
}

void Query::cancel()
{
    if (m_state == Insert) {
        const int row = m_current;
        emit rowAboutToBeRemoved(row);
        m_rows.remove(row);
        m_editRow.clear();
        m_state = Browse;
        m_modified = false;
        // Current stays at the same position, or moves to the new last row when the removed row
        // was last.
        m_current = m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1);
        m_eof = m_rows.isEmpty();
        emit rowRemoved(row);
        emit currentChanged(m_current);
    } else if (m_state == Edit) {
        m_editRow.clear();
        m_state = Browse;
        m_modified = false;
        emit rowChanged(m_current);
    }
}

void Query::deleteRecord()
{
    if (m_state == Inactive)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // A pending insert was never stored, so it is only dropped from memory.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw AppError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // Pending changes are thrown away, not written, before the row is deleted.
    if (m_state == Edit)
        cancel();
    if (m_table.isEmpty())
        throw AppError(QStringLiteral("Cannot modify a read-only dataset"));
    // The key "D" cannot clash with insert or update keys, which start with 'I' or 'U'.
    const QByteArray deleteKey("D");
    auto cached = m_writeCache.find(deleteKey);
    if (cached == m_writeCache.end())
        cached = m_writeCache.insert(deleteKey,
                                     { std::make_shared<QSqlQuery>(prepare(
                                           QStringLiteral("delete from %1 where %2=?").arg(m_table, m_keyColumn))),
                                       {} });
    std::optional<Transaction> own;
    if (m_guard.statement.sqlite && !m_inTransaction)
        own.emplace(*this);
    runWriteGuard();
    QSqlQuery& q = *cached->query;
    // The key is taken from the stored row, not the edit buffer, which was cleared above.
    q.bindValue(0, m_rows.value(m_current, m_keyIndex));
    if (!q.exec())
        raise(q);
    q.finish();
    if (own)
        own->commit();
    const int row = m_current;
    // The whole row is packed before removal, so a rollback can put it back at the same position.
    if (m_inTransaction)
        m_undo.append({ Undo::Deleted, row, m_rows.packed(row) });
    emit rowAboutToBeRemoved(row);
    m_rows.remove(row);
    m_current = m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    emit rowRemoved(row);
    emit currentChanged(m_current);
}
