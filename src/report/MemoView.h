#pragma once

#include "report/MemoProperties.h"
#include "report/ReportComponent.h"

class MasterDataBand;

// A text box on a band: fixed text, or the text of a data field in the band's current record.
// New boxes: Arial 10 pt black, aligned left and top, word wrap on, clipped, no frame.
class MemoView : public ReportComponent
{
public:
    explicit MemoView(MasterDataBand* band);

    QString BaseName() const override { return QStringLiteral("Memo"); }

    ReportDataSet* DataSet() const { return m_properties.DataSet; }
    void SetDataSet(ReportDataSet* dataSet) { m_properties.DataSet = dataSet; }
    QString DataField() const { return m_properties.DataField; }
    void SetDataField(const QString& field) { m_properties.DataField = field; }
    // The box's lines, set and read as one text.
    QString Memo() const { return m_properties.Memo; }
    void SetMemo(const QString& text) { m_properties.Memo = text; }

    ReportFont& Font() { return m_properties.Font; }
    const ReportFont& Font() const { return m_properties.Font; }
    ReportFrame& Frame() { return m_properties.Frame; }
    const ReportFrame& Frame() const { return m_properties.Frame; }

    HAlign GetHAlign() const { return m_properties.HorzAlign; }
    void SetHAlign(HAlign align) { m_properties.HorzAlign = align; }
    VAlign GetVAlign() const { return m_properties.VertAlign; }
    void SetVAlign(VAlign align) { m_properties.VertAlign = align; }
    bool WordWrap() const { return m_properties.WordWrap; }
    void SetWordWrap(bool on) { m_properties.WordWrap = on; }
    bool Clipped() const { return m_properties.Clipped; }
    void SetClipped(bool on) { m_properties.Clipped = on; }

    const MemoProperties& properties() const { return m_properties; }

private:
    MemoProperties m_properties;
};
