#pragma once

#include <QWidget>

class QFrame;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

// A tab strip of pages with an application button that drops down a menu.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    // Adds a page with its tab caption; returns its index.
    int addPage(QWidget* page, const QString& caption);
    int pageCount() const;
    QWidget* page(int index) const;
    QString pageCaption(int index) const;

    QWidget* activePage() const;
    int activePageIndex() const;
    // Changing the page from code raises pageChanged() like a click on a tab does, but only on a real change.
    void setActivePage(QWidget* page);
    void setActivePageIndex(int index);

    QToolButton* applicationButton() const { return m_appButton; }
    QTabBar* tabBar() const { return m_tabs; }
    QMenu* applicationMenu() const { return m_appMenu; }
    void setApplicationMenu(QMenu* menu);
    // The same path as a mouse press on the application button: it goes down and its menu drops down.
    void pressApplicationButton();

    // A vertical line between the groups of a page.
    static QFrame* divider(QWidget* parent);

signals:
    void pageChanged();
    // A character typed while the ribbon itself has the focus; the receiver may change it.
    void keyPress(QChar& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* m_appButton;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    QMenu* m_appMenu = nullptr;
};
