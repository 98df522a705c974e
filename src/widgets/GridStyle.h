#pragma once

class QWidget;

// The common look of every data grid (DataGrid or derived) of a form, and a wheel that only scrolls the
// view. Column widths are left as they are. Safe to repeat: a pass over a styled grid only puts back
// what was changed since.
void applyGridStyle(QWidget* form, int rowHeight, int titleHeight, bool multiSelect);
