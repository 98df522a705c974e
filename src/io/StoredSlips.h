#pragma once

#include "db/Query.h"
#include "io/SlipBatch.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"

// A user's set from its stored rows, with the user's stored layout and style: the slips `payslip-admin
// slips` prints, for the commands that split and mail them. Session::connectionString names the database.
class StoredSlips
{
public:
    // Raises AppError for an unknown user or set, or a set without stored rows.
    StoredSlips(const QString& userId, const QString& setName, int year, int month);

    QString employeeId() const { return m_employeeId; }
    const SlipBatch& batch() const { return m_batch; }

private:
    QString m_employeeId;
    Query m_rows;
    QueryDataSet m_data;
    Report m_report;
    SlipBatch m_batch;
};
