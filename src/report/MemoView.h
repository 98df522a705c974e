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

    QString baseName() const override { return QStringLiteral("Memo"); }

    ReportDataSet* dataSet() const { return m_properties.DataSet; }
    void setDataSet(ReportDataSet* dataSet) { m_properties.DataSet = dataSet; }
    QString dataField() const { return m_properties.DataField; }
    void setDataField(const QString& field) { m_properties.DataField = field; }
    // The box's lines, set and read as one text.
    QString memo() const { return m_properties.Memo; }
    void setMemo(const QString& text) { m_properties.Memo = text; }

    ReportFont& font() { return m_properties.Font; }
    const ReportFont& font() const { return m_properties.Font; }
    ReportFrame& frame() { return m_properties.Frame; }
    const ReportFrame& frame() const { return m_properties.Frame; }

    HAlign hAlign() const { return m_properties.HorzAlign; }
    void setHAlign(HAlign align) { m_properties.HorzAlign = align; }
    VAlign vAlign() const { return m_properties.VertAlign; }
    void setVAlign(VAlign align) { m_properties.VertAlign = align; }
    bool wordWrap() const { return m_properties.WordWrap; }
    void setWordWrap(bool on) { m_properties.WordWrap = on; }
    bool clipped() const { return m_properties.Clipped; }
    void setClipped(bool on) { m_properties.Clipped = on; }

    MemoProperties& properties() { return m_properties; }
    const MemoProperties& properties() const { return m_properties; }

private:
    MemoProperties m_properties;
};
