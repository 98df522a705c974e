#pragma once

#include "db/Query.h"
#include "io/SlipBatch.h"
#include "report/Report.h"
#include "slip/QueryDataSet.h"
#include "slip/SlipReportBuilder.h"

// The employee id of a sign-in name; raises AppError for an unknown user.
QString employeeIdOf(const QString& userId);
// A user's stored set: whose it is and which. Raises AppError for an unknown user or set.
struct StoredSet
{
    QString employeeId;
    QString setId;
};
StoredSet findStoredSet(const QString& userId, const QString& setName);
// The set's items as the slip builder takes them, reopening its definitions when asked.
SlipItems storedSlipItems(const QString& setId);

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
