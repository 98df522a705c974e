#pragma once

#include "report/ReportComponent.h"
#include "report/ReportDataSet.h"

#include <QPointer>

class MemoView;
class ReportPage;

// A band repeated once for each record of its data set, first to last; every record starts a page.
class MasterDataBand : public ReportComponent
{
public:
    explicit MasterDataBand(ReportPage* page);

    QString baseName() const override { return QStringLiteral("MasterData"); }

    ReportDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ReportDataSet* dataSet) { m_dataSet = dataSet; }

    QList<MemoView*> memos() const;

private:
    QPointer<ReportDataSet> m_dataSet;
};
