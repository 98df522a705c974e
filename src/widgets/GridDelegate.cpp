/*
 * Supplies the grid's line editor and its row background colours. An editor gets a GBK byte limit
 * when the model reports a field size, and paste, by key or by context menu, is routed to the
 * grid.
 */
#include "widgets/GridDelegate.h"

#include "widgets/DataGrid.h"
#include "widgets/DataGridModel.h"
#include "widgets/GbkLengthValidator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <limits>

namespace {

// QLineEdit's own menu names its actions only from Qt 6.5 on; before that the text tells.
QAction* pasteActionOf(QMenu* menu)
{
    // Matched by object name, or by the translated menu text with any shortcut after a tab
    // removed.
    const QString text = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") || action->text().section('\t', 0, 0) == text)
            return action;
    return nullptr;
}

} // namespace

GridDelegate::GridDelegate(DataGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // QLineEdit's default of 32,767 characters would cut a longer stored value when the cell is left.
    editor->setMaxLength(std::numeric_limits<int>::max());
    const int maxBytes = index.data(DataGridModel::FieldSizeRole).toInt();
    // A field size of 0 means unlimited or not text, so no validator is set.
    if (maxBytes > 0)
        editor->setValidator(new GbkLengthValidator(maxBytes, editor));
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, editor, [editor, grid = m_grid](const QPoint& pos) {
        QMenu* menu = editor->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction* paste = pasteActionOf(menu)) {
            // The menu's own paste into the editor is cut off before the action is tied to the
            // grid, so one click pastes once.
            disconnect(paste, &QAction::triggered, editor, nullptr);
            connect(paste, &QAction::triggered, grid, &DataGrid::pasteFromClipboard);
        }
        menu->popup(editor->mapToGlobal(pos));
    });
    return editor;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)
        && m_grid->editActions().testFlag(DataGrid::PasteAction)) {
        m_grid->pasteFromClipboard();
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_Selected)
        return;
    // Selected cells keep the selection colour; the current-row highlight takes precedence over
    // the odd-row colour.
    if (m_grid->gridOptions().testFlag(DataGrid::RowHighlight) && index.row() == m_grid->currentIndex().row())
        option->backgroundBrush = m_grid->rowHighlightColor();
    else if (m_grid->oddRowColor().isValid() && index.row() % 2 == 0)
        // Odd rows counted from one: the first, third, fifth...
        option->backgroundBrush = m_grid->oddRowColor();
}
