#pragma once

class QWidget;

// The common look of every data grid (DataGrid or derived) of a form, and the mouse-wheel block on
// each. Safe to repeat: a pass over a styled grid only puts back what was changed since.
void applyGridStyle(QWidget* form, int rowHeight, int titleHeight, bool multiSelect);
