/*
 * Builds and shows message boxes from one dispatch function unless a ScopedAnswerer is alive; then
 * the box is recorded in that answerer and its answer function stands in for the clerk. Answerers
 * nest as a stack: each remembers the one before it and puts it back when destroyed, so they must
 * end in the reverse order of their creation.
 */
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace MessageBox {

namespace {
    // The innermost live answerer, or null when boxes are really shown.
    ScopedAnswerer* g_answerer = nullptr;

    QString appTitle()
    {
        return QApplication::applicationDisplayName().isEmpty() ? QApplication::applicationName()
                                                                : QApplication::applicationDisplayName();
    }
} // namespace

Answer dispatch(QWidget* parent, Style style, const QString& text, bool withCancel)
{
    if (g_answerer) {
        const Shown shown{ style, text, withCancel };
        g_answerer->m_shown << shown;
        // Without an answer function every box, a confirmation too, is answered Ok.
        return g_answerer->m_answer ? g_answerer->m_answer(shown) : Answer::Ok;
    }
    QMessageBox box(parent);
    box.setText(text);
    switch (style) {
    case Style::Plain:
    case Style::ErrorReport:
        box.setWindowTitle(appTitle());
        box.setIcon(style == Style::ErrorReport ? QMessageBox::Critical : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Style::Skinned:
        box.setWindowTitle(QStringLiteral("Information"));
        box.setIcon(QMessageBox::Information);
        box.setStyleSheet(QStringLiteral("QMessageBox { background: #f4f8fd; } "
                                         "QPushButton { min-width: 72px; padding: 4px 10px; }"));
        box.setStandardButtons(withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        if (withCancel)
            box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // Any result other than Cancel reads as Ok, so a box with only an OK button always answers Ok.
    return box.exec() == QMessageBox::Cancel ? Answer::Cancel : Answer::Ok;
}

void plain(QWidget* parent, const QString& text)
{
    dispatch(parent, Style::Plain, text, false);
}

void information(QWidget* parent, const QString& text)
{
    dispatch(parent, Style::Skinned, text, false);
}

Answer confirm(QWidget* parent, const QString& text)
{
    return dispatch(parent, Style::Skinned, text, true);
}

void errorReport(const QString& text)
{
    // Error reports take the active window as parent, as their callers pass none.
    dispatch(QApplication::activeWindow(), Style::ErrorReport, text, false);
}

ScopedAnswerer::ScopedAnswerer(std::function<Answer(const Shown&)> answer)
    : m_answer(std::move(answer))
    , m_previous(g_answerer)
{
    g_answerer = this;
}

ScopedAnswerer::~ScopedAnswerer()
{
    g_answerer = m_previous;
}

QStringList ScopedAnswerer::texts() const
{
    QStringList t;
    for (const Shown& s : m_shown)
        t << s.text;
    return t;
}

void ScopedAnswerer::answerAll(Answer a)
{
    // Replaces any earlier answer function for every later box, whatever its style; boxes already
    // recorded keep what they were answered.
    m_answer = [a](const Shown&) { return a; };
}

} // namespace MessageBox
