#pragma once

#include <QAbstractSpinBox>

// A spin box of whole numbers whose value is a double: setting a value limits it to the range (when the
// range's ends differ) and the box shows the nearest integer.
class SkinSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit SkinSpinEdit(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    void setRange(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    void stepBy(int steps) override;

signals:
    void valueChanged(double value);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;

private:
    double limited(double value) const;
    void commitText();

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 0;
};
