#pragma once

#include <QValidator>

// Keeps an editor's text within a field's width in GBK bytes: what is typed or pasted beyond it is
// cut from the text just entered, so the rest of the line stays as it was.
class GbkLengthValidator : public QValidator
{
    Q_OBJECT
public:
    explicit GbkLengthValidator(int maxBytes, QObject* parent = nullptr);
    int maxBytes() const { return m_maxBytes; }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_maxBytes;
};
