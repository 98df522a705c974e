/*
 * Return or Enter pressed with no modifier while the button has the focus clicks it, and all other
 * keys go to QPushButton; turning auto-default off keeps the button from becoming a dialog's
 * default.
 */
#include "widgets/SkinButton.h"

#include <QKeyEvent>

SkinButton::SkinButton(QWidget* parent)
    : SkinButton(QString(), parent)
{
}

SkinButton::SkinButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setAutoDefault(false);
}

void SkinButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
