#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QStringList>
#include <QWidget>

// Object names of the widgets that Tab visits, starting at first.
inline QStringList tabOrderFrom(QWidget* first)
{
    QStringList order;
    QWidget* w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first);
    return order;
}

// "name: actual rect" for every named child that is missing or not at its place; empty when all fit.
inline QStringList misplaced(const QWidget* form, const QList<QPair<QString, QRect>>& places)
{
    QStringList wrong;
    for (const auto& [name, rect] : places) {
        const QWidget* w = form->findChild<QWidget*>(name);
        if (!w || w->geometry() != rect)
            wrong << QStringLiteral("%1: %2").arg(
                name,
                w ? QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                  : QStringLiteral("missing"));
    }
    return wrong;
}
