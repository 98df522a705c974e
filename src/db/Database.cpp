#include "db/Database.h"

namespace {
Database* s_instance = nullptr;
} // namespace

Database::Database(QObject* parent)
    : QObject(parent)
    , sharedQuery(new Query(this))
{
    sharedQuery->setObjectName(QStringLiteral("ADOQuery_Temp"));
    s_instance = this;
}

Database::~Database()
{
    if (s_instance == this)
        s_instance = nullptr;
}

Database* Database::instance()
{
    return s_instance;
}
