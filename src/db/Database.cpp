#include "db/Database.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent)
    : QObject(parent)
    , ADOQuery_Temp(new Query(this))
{
    ADOQuery_Temp->setObjectName(QStringLiteral("ADOQuery_Temp"));
    DM = this;
}
