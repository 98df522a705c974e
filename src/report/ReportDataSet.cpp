#include "report/ReportDataSet.h"

ReportDataSet::ReportDataSet(const QString& userName, QObject* parent)
    : QObject(parent)
    , m_userName(userName)
{
}
