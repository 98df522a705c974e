#pragma once

#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>
#include <tuple>

class PreparedReport;
struct MemoTemplate;

// What would not print whole: boxes off their paper, texts that do not fit their box even at the smallest
// size, characters no installed font has. The layout is checked at once; records are read in slices so
// that a preview can check 100,000 pages without stopping, and a headless export all at once.
class ReportCheck
{
public:
    explicit ReportCheck(const PreparedReport& report);
    ~ReportCheck();

    // Reads the next pages, at most `count` of them; false once every page has been read.
    bool checkMorePages(int count);
    void checkAllPages() { checkMorePages(m_pageCount); }
    bool finished() const { return m_nextPage >= m_pageCount; }

    // Box descriptions in layout order, each once.
    QStringList offPaper() const { return m_offPaper; }
    QStringList tooLong() const { return m_tooLong; } // with the first page, e.g. "备注（第 3 页）"
    QString missingCharacters() const { return m_missing; }

    bool cutsText() const { return !m_offPaper.isEmpty() || !m_tooLong.isEmpty(); }
    // One sentence per kind of problem, each on its own line; empty when every text prints whole.
    QString message() const;
    QString cutTextMessage() const;
    QString missingCharactersMessage() const;

private:
    struct Estimate;
    struct FontKey
    {
        QString name;
        bool bold;
        bool italic;
        double size;
        bool operator<(const FontKey& o) const
        {
            return std::tie(name, bold, italic, size) < std::tie(o.name, o.bold, o.italic, o.size);
        }
    };
    void checkLayout();
    static bool inside(const QRectF& r, const QRectF& area);
    void noteOffPaper(const MemoTemplate& memo);
    void checkText(const MemoTemplate& memo, const QString& text, int page);
    void noteCharacters(const QString& text);

    const PreparedReport& m_report;
    int m_pageCount = 0;
    int m_nextPage = 0;
    QStringList m_offPaper;
    QStringList m_tooLong;
    QSet<QString> m_tooLongSeen;
    QString m_missing;
    QSet<char32_t> m_charactersSeen;
    std::map<FontKey, std::unique_ptr<Estimate>> m_estimates;
};
