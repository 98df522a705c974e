#pragma once

#include <QString>

class PreparedReport;

// Finds text in the boxes of prepared pages without drawing them.
class ReportSearch
{
public:
    explicit ReportSearch(const PreparedReport& report);

    // The first page from `from` onwards (backwards when !forward) holding `text`; -1 when there is none.
    int find(const QString& text, int from, bool forward = true, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

private:
    const PreparedReport& m_report;
};
