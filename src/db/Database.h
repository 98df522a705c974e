#pragma once

#include "db/Query.h"

#include <QObject>

// The data module: its one query serves the single updates of the login and password dialogs.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // The one instance the program entry made; null in tests that make none.
    static Database* instance();

    Query* sharedQuery;
};
