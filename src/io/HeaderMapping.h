#pragma once

#include "db/AccountSets.h"

#include <QStringList>
#include <QVector>

// How the cells of a sheet's header row meet an account set's captions. Names match when they are
// equal after surrounding blanks go and full-width forms become half-width ("扣款（元）" is
// "扣款(元)"); each caption takes the first column of its name, left to right.
struct HeaderMapping
{
    struct Match
    {
        int column; // in the sheet, 0 for A
        QString fieldName; // item1 ... item60
        QString caption;
    };
    QVector<Match> matches; // in column order
    QStringList skippedColumns; // header texts that name no caption; empty header cells are not listed
    QStringList emptyCaptions; // captions that no column fills

    static QString key(const QString& caption);
    static HeaderMapping map(const QStringList& header, const QVector<AccountSets::Column>& columns);

    // A new set's captions from the header: its non-empty cells as they stand, in order, on item1
    // upwards. Throws when there are more than 60 or one is wider than a caption field (50 GBK bytes).
    static QVector<AccountSets::Caption> newSetCaptions(const QStringList& header);
    static QVector<AccountSets::Column> columnsOf(const QVector<AccountSets::Caption>& captions);
};
