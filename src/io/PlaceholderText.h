#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// A text with names in braces, "{姓名}_{年}年{月}月工资条.pdf": file names, subjects and bodies are
// written this way. A brace that does not close is kept as it stands.
class PlaceholderText
{
public:
    explicit PlaceholderText(const QString& text);

    // The names used, each once, in order.
    QStringList names() const;
    // Those of names() that `known` lacks.
    QStringList unknown(const QStringList& known) const;
    QString expand(const std::function<QString(const QString& name)>& value) const;

private:
    struct Piece
    {
        QString text;
        bool placeholder = false;
    };
    QVector<Piece> m_pieces;
};
