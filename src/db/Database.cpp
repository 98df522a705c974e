#include "db/Database.h"

Database* DM = nullptr;

Database::Database(QObject* parent)
    : QObject(parent)
    , ADOQuery_Temp(new Query(this))
{
    ADOQuery_Temp->setObjectName(QStringLiteral("ADOQuery_Temp"));
    DM = this;
}
