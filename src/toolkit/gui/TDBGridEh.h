/*
 * Declares a grid that is only a table view.
 */
#pragma once

#include <QTableView>

class TDBGridEh : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent);
};
