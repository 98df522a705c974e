#pragma once

#include <QString>
#include <stdexcept>

// Every failure that reaches the clerk is one of these: the handler guard shows text() as it stands.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// An error raised by the database engine, carrying the engine's own text.
class DbError : public AppError
{
public:
    using AppError::AppError;
};

// Conversion and index errors with the texts the clerk knows from the program.
class ConvertError : public AppError
{
public:
    using AppError::AppError;
};

// Converts like the classic parseInteger: optional sign and decimal digits, surrounding blanks allowed;
// anything else raises "'%s' is not a valid integer value".
int parseInteger(const QString& text);
// Same rule for 64-bit values.
qint64 parseInteger64(const QString& text);

[[noreturn]] void throwListIndexError(int index);
