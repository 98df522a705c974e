#pragma once

#include <QPushButton>

// A command button that Enter and Return press while it has the focus, as Space does; Enter in an edit
// beside it presses nothing.
class SkinButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SkinButton(QWidget* parent = nullptr);
    SkinButton(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
