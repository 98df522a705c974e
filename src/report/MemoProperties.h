#pragma once

#include "report/ReportDataSet.h"

#include <QColor>
#include <QFlags>
#include <QPointer>
#include <QString>

enum class HAlign
{
    Left,
    Right,
    Center,
    Block
};
enum class VAlign
{
    Top,
    Bottom,
    Center
};

enum class FrameSide
{
    Left = 0x1,
    Right = 0x2,
    Top = 0x4,
    Bottom = 0x8
};
Q_DECLARE_FLAGS(FrameSides, FrameSide)
Q_DECLARE_OPERATORS_FOR_FLAGS(FrameSides)

constexpr FrameSides AllFrameSides = FrameSides(0xF);

struct ReportFont
{
    QString Name = QStringLiteral("Arial");
    double Size = 10; // points
    QColor Color = Qt::black;
    bool Bold = false;
    bool Italic = false;
};

// Frame lines are solid; Width is in report units.
struct ReportFrame
{
    FrameSides Typ;
    double Width = 1.0;
    QColor Color = Qt::black;
};

// Everything a text box draws apart from its bounds; prepared pages keep a copy of it.
struct MemoProperties
{
    QPointer<ReportDataSet> DataSet;
    QString DataField;
    QString Memo;
    ReportFont Font;
    ReportFrame Frame;
    HAlign HorzAlign = HAlign::Left;
    VAlign VertAlign = VAlign::Top;
    bool WordWrap = true;
    bool Clipped = true;
    double GapX = 2.0; // inner padding in report units
    double GapY = 1.0;
    // Shrinks the font per text so that it is printed whole: first on one line down to MinSingleLine
    // points, then wrapped down to MinWrapped. A text longer than LongTextBytes GBK bytes starts
    // LongTextDrop points below Font.Size (0: no such rule).
    bool ShrinkToFit = false;
    double MinSingleLine = 6;
    double MinWrapped = 4;
    int LongTextBytes = 0;
    double LongTextDrop = 0;
    // What the box shows, named for the clerk in warnings ("实发工资", "姓名").
    QString Description;
    // Printed before the field's or the box's own text ("部门：").
    QString Prefix;
    // A text that reads as a number is right-aligned; any other keeps HorzAlign.
    bool AlignNumbersRight = false;
    // Ground inside the frame; invalid: none.
    QColor Fill;
    // The boxes of one item share its number: the band places items one after the other in its slots,
    // closing up over hidden ones.
    int FlowItem = -1;
    // A value box whose text is empty or a zero amount takes its whole item off that record's page.
    bool HideWhenZero = false;

    bool isBound() const { return DataSet && !DataField.isEmpty(); }
    // A bound box shows its field's text in the record; any other box its fixed text.
    QString textFor(int record) const
    {
        const QString text = isBound() ? DataSet->text(record, DataField) : Memo;
        return Prefix.isEmpty() ? text : Prefix + text;
    }
};
