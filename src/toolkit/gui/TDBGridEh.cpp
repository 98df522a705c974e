/*
 * Constructs the grid as a plain table view.
 */
#include "toolkit/gui/TDBGridEh.h"

TDBGridEh::TDBGridEh(QWidget* parent)
    : QTableView(parent)
{
}
