#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that a test can answer it without showing it.
namespace MessageBox {

enum class Style
{
    Plain,
    Skinned,
    ErrorReport
};
enum class Answer
{
    Ok,
    Cancel
};

struct Shown
{
    Style style;
    QString text;
    bool withCancel;
};

// Plain box of the login dialog: the text and one OK button, no icon.
void plain(QWidget* parent, const QString& text);
// Skinned information box with one OK button (notices of the main window and the password dialog).
void information(QWidget* parent, const QString& text);
// Skinned information box with OK (default, Enter) and Cancel (Esc).
Answer confirm(QWidget* parent, const QString& text);
// The default error report: a plain box with the error's own text.
void errorReport(const QString& text);

// Installs an answerer for as long as it lives; every box is recorded in shown() instead of appearing.
class ScopedAnswerer
{
public:
    explicit ScopedAnswerer(std::function<Answer(const Shown&)> answer = nullptr);
    ~ScopedAnswerer();
    ScopedAnswerer(const ScopedAnswerer&) = delete;
    ScopedAnswerer& operator=(const ScopedAnswerer&) = delete;

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }
    // Answers every later confirmation with `a`.
    void answerAll(Answer a);

private:
    friend Answer dispatch(QWidget*, Style, const QString&, bool);
    std::function<Answer(const Shown&)> m_answer;
    QList<Shown> m_shown;
    ScopedAnswerer* m_previous;
};

} // namespace MessageBox
