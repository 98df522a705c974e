#pragma once

#include "db/Connection.h"
#include "db/RowStore.h"
#include "db/Statements.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class TextNeedle;

// One field of a query's result.
struct FieldDef
{
    enum Type
    {
        Text,
        Integer,
        Float,
        Bool
    };
    QString name;
    Type type = Text;
    int size = 0; // text width in GBK bytes; 0 = unlimited
};

// The query object: a statement with named parameters on its own connection to the file named by the
// connection string. Opened queries keep their rows in memory (a static cursor), know the current record
// and write posted rows through to the table at once.
class Query : public QObject
{
    Q_OBJECT
public:
    enum State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    void setConnectionString(const QString& connectionString);
    QString connectionString() const { return m_connectionString; }
    Engine engine() const { return m_engine; }

    // Closes the query and rebuilds the parameter list from the :name markers, in order of appearance.
    void setSQL(const QString& sql);
    // The same with the words of the catalogue for the engine the query connects to.
    void setSQL(const Sql::Statement& statement);
    // A catalogue statement's words for this query's engine, for statements completed with arg().
    QString form(const Sql::Statement& statement) const;
    QString sql() const { return m_sql; }

    // A statement run first in every transaction that writes, before its first write; it must change
    // exactly one row (with `guardParam` bound to its one parameter), or the write is refused with
    // `refusal`. A row the guard touches stays locked until the transaction ends.
    void setWriteGuard(const Sql::Statement& guard, const QVariant& guardParam, const QString& refusal);
    void clearWriteGuard();

    // Parameter names match without regard to case; one value serves every marker of that name.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames() const { return m_paramNames; }

    // Fields a query must have, checked when it opens; further result columns are ignored.
    void setFixedFields(const QVector<FieldDef>& fields) { m_fixedFields = fields; }

    void open();
    int exec(); // rows changed
    // Runs the statement with the parameters it holds and hands its rows over one at a time, on this
    // query's connection, for more rows than are worth holding. The query's own rows stay as they are.
    std::unique_ptr<QSqlQuery> cursor();
    void close();
    // Writes a row being edited, then runs the statement again with the parameters it holds.
    void requery();
    bool active() const { return m_state != Inactive; }
    State state() const { return m_state; }

    // While a transaction is open, the rows it writes are remembered: a rollback, or a commit the engine
    // refuses, puts the rows in memory back as the table has them again.
    void beginTransaction();
    void commit();
    void rollback();

    int recordCount() const { return m_rows.size(); }
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef& field(int index) const;
    int fieldIndex(const QString& name) const; // -1 when absent
    int fieldIndexOrThrow(const QString& name) const;
    // The table's integer key: posts write rows by it, so it is never edited.
    bool isKeyField(int field) const;
    QVariant value(int row, int field) const;
    QString text(int row, int field) const;
    // The first row from `from` towards `to` (not included; downwards when to < from) whose text in one of
    // `fields` holds the needle; -1 when none does. Reads the rows where they are stored.
    int findRow(const QVector<int>& fields, const TextNeedle& needle, int from, int to) const;

    // Cursor over the rows.
    int recNo() const { return m_current; } // -1 when empty
    void setRecNo(int row);
    void first();
    void next();
    bool eof() const { return m_eof; }

    QVariant fieldValue(const QString& name) const;
    QString fieldText(const QString& name) const;
    int fieldInt(const QString& name) const;
    bool fieldBool(const QString& name) const;
    double fieldFloat(const QString& name) const;

    // Editing the current record.
    void append(); // a new empty row at the end becomes current, in Insert state
    void edit(); // the current row enters Edit state
    void setFieldValue(int field, const QVariant& value);
    void setFieldValue(const QString& name, const QVariant& value);
    // Field fields[i] of the current record takes texts[i], as setFieldValue would set it, where fields[i]
    // is not -1; one change signal for them all.
    void setFieldTexts(const QVector<int>& fields, const QStringList& texts);
    void post(); // before-post handler, then the row is written at once
    void cancel(); // drops an unwritten new row or restores an edited one
    void deleteRecord(); // deletes the current row from the table and the result
    bool isModified() const { return m_modified; }

    std::function<void(Query&)> beforePost;

    static QString asText(const QVariant& value);

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);

private:
    void setForms(const QString& sqlite, const QString& postgresql);
    void ensureConnection();
    QSqlQuery prepare(const QString& sql);
    const QString& engineSql() const { return m_engineSql[int(m_engine)]; }
    const QStringList& markers() const { return m_markers[int(m_engine)]; }
    void runWriteGuard();
    void replayTransaction();
    // Runs the statement with the parameters it holds.
    QSqlQuery run();
    void bindParams(QSqlQuery& q) const;
    [[noreturn]] void raise(const QSqlQuery& q) const;
    // The declared type of each column of `table` by lower-case name; sets the table and key written to.
    QHash<QString, QString> loadTableInfo(const QString& table);
    QVariant convert(const FieldDef& f, const QVariant& v) const;
    QVariant cell(int row, int column) const;
    void writeRow(); // the row being edited
    void setState(State s) { m_state = s; }
    // One prepared statement per column set and kind of write, reused row after row.
    struct WriteStatement
    {
        std::shared_ptr<QSqlQuery> query;
        QVector<int> columns; // result columns bound in order; an update binds the key after them
        // Bound by name: a positional bind has QtSql format a name for every value.
        QStringList markers;
    };
    // What a rollback undoes to the rows in memory, newest last.
    struct Undo
    {
        enum Kind
        {
            Inserted,
            Updated,
            Deleted
        };
        Kind kind;
        int row;
        QByteArray before; // the packed row as it was
    };
    const WriteStatement& writeStatement(const QByteArray& key);
    void restoreRows();

    QString m_connectionString;
    QString m_connectionName;
    Engine m_engine = Engine::SQLite;
    QString m_sql;
    QString m_engineSql[2]; // by engine
    QStringList m_markers[2]; // marker names in order of appearance, by engine
    QStringList m_paramNames; // distinct names, first spelling
    QHash<QString, QVariant> m_params; // lower-case name -> value
    QVector<FieldDef> m_fixedFields;

    State m_state = Inactive;
    QString m_table; // table written by posts, empty when read-only
    QString m_keyColumn; // its integer primary key
    QVector<FieldDef> m_fields;
    QVector<int> m_fieldColumn; // field -> result column
    QStringList m_columns; // result columns
    int m_keyIndex = -1; // result column of the key
    RowStore m_rows; // result columns per row, packed
    QVector<QVariant> m_editRow; // the current row while in Edit or Insert; m_rows keeps it as it was
    int m_current = -1;
    bool m_eof = true;
    bool m_modified = false;
    QHash<QByteArray, WriteStatement> m_writeCache; // by kind and column set
    QByteArray m_writeKey; // reused row after row
    QByteArray m_lastWriteKey;
    WriteStatement m_lastWrite;
    mutable QHash<QString, int> m_fieldLookup; // field by the name as asked for
    mutable QHash<QString, QString> m_paramKey; // parameter key by the name as asked for
    bool m_inTransaction = false;
    QVector<Undo> m_undo;
    struct WriteGuard
    {
        Sql::Statement statement{ nullptr };
        QVariant param;
        QString refusal;
        std::shared_ptr<QSqlQuery> query;
    };
    WriteGuard m_guard;
    bool m_guarded = false; // the open transaction has run the guard
};

// Rolls back unless committed: no half-written set survives a failed statement.
class Transaction
{
public:
    explicit Transaction(Query& q)
        : m_q(q)
    {
        m_q.beginTransaction();
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_q.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_q.commit();
        m_done = true;
    }

private:
    Query& m_q;
    bool m_done = false;
};
