/*
 * Lays out a ribbon: an application button and a tab bar on top, with a stack of pages below that
 * follows the tabs by index. addPage appends to both together, so tab and page indexes stay equal,
 * and switching tabs raises the matching page and emits pageChanged. The application button pops
 * up an optional menu below itself and stays drawn pressed until that menu hides. Single-character
 * keys typed while the ribbon itself has focus are emitted as keyPress.
 */
#include "widgets/Ribbon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent)
    , m_appButton(new QToolButton(this))
    , m_tabs(new QTabBar(this))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("Ribbon"));
    setAttribute(Qt::WA_StyledBackground);
    // Clicks on the tabs land on the ribbon itself, so its keys work right after a tab is picked.
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(113);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(14);
    f.setBold(false);
    setFont(f);

    m_appButton->setObjectName(QStringLiteral("ribbonApplicationButton"));
    // Neither the button nor the tabs take focus, so focus stays with the ribbon, where
    // keyPressEvent sees typed keys.
    m_appButton->setFocusPolicy(Qt::NoFocus);
    m_appButton->setFixedWidth(80);
    m_appButton->setIconSize(QSize(24, 24));
    m_appButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_appButton, &QToolButton::pressed, this, &Ribbon::pressApplicationButton);

    m_tabs->setObjectName(QStringLiteral("ribbonTabs"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        emit pageChanged();
    });

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->addWidget(m_appButton);
    top->addWidget(m_tabs);
    top->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
}

int Ribbon::addPage(QWidget* page, const QString& caption)
{
    // The first tab would otherwise announce a page change while the ribbon is still being built.
    const QSignalBlocker block(m_tabs);
    m_pages->addWidget(page);
    const int index = m_tabs->addTab(caption);
    // With signals blocked, the first tab becomes current silently, so the stack is brought into
    // step by hand.
    m_pages->setCurrentIndex(m_tabs->currentIndex());
    return index;
}

int Ribbon::pageCount() const
{
    return m_tabs->count();
}

QWidget* Ribbon::page(int index) const
{
    return m_pages->widget(index);
}

QString Ribbon::pageCaption(int index) const
{
    return m_tabs->tabText(index);
}

QWidget* Ribbon::activePage() const
{
    return m_pages->widget(m_tabs->currentIndex());
}

int Ribbon::activePageIndex() const
{
    return m_tabs->currentIndex();
}

void Ribbon::setActivePage(QWidget* page)
{
    const int index = m_pages->indexOf(page);
    if (index >= 0)
        setActivePageIndex(index);
}

void Ribbon::setActivePageIndex(int index)
{
    m_tabs->setCurrentIndex(index);
}

void Ribbon::setApplicationMenu(QMenu* menu)
{
    // Drops the old menu's connection, so its hiding no longer releases the button.
    if (m_appMenu)
        disconnect(m_appMenu, nullptr, this, nullptr);
    m_appMenu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToHide, this, [this] { m_appButton->setDown(false); });
}

void Ribbon::pressApplicationButton()
{
    if (!m_appMenu)
        return;
    m_appButton->setDown(true);
    // popup(), not exec(): the caller goes on and the menu closes by its own choice.
    m_appMenu->popup(m_appButton->mapToGlobal(QPoint(0, m_appButton->height())));
}

QFrame* Ribbon::divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("ribbonDivider"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void Ribbon::keyPressEvent(QKeyEvent* event)
{
    // Keys a child control left unhandled bubble up here; only keys typed on the ribbon itself count.
    const QString text = event->text();
    // Keys with empty or multi-character text, and keys that arrive while a child has focus, go to
    // the base class.
    if (!hasFocus() || text.size() != 1) {
        QWidget::keyPressEvent(event);
        return;
    }
    QChar key = text.at(0);
    emit keyPress(key);
    event->accept();
}
