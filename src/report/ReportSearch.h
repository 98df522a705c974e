#pragma once

#include <QString>
#include <functional>

class PreparedReport;

// Finds text in the boxes of prepared pages without drawing them.
class ReportSearch
{
public:
    // Told between slices of records; answering false stops the search.
    using Progress = std::function<bool(int done, int total)>;
    static constexpr int Cancelled = -2;

    explicit ReportSearch(const PreparedReport& report);

    // The first page from `from` onwards (backwards when !forward) holding `text`; -1 when there is none,
    // Cancelled when the progress said stop.
    int find(const QString& text, int from, bool forward = true, Qt::CaseSensitivity cs = Qt::CaseInsensitive,
             const Progress& progress = {}) const;

private:
    const PreparedReport& m_report;
};
