#pragma once

#include "db/Query.h"

#include <QObject>

// The data module: its one query serves the single updates of the login and password dialogs.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    Query* ADOQuery_Temp;
};

extern TDM* DM;
