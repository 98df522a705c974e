#include "core/Fonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutions()
{
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), { cjk });
    QFont::insertSubstitutions(QStringLiteral("宋体"), { cjk });
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), { QStringLiteral("Liberation Sans"), cjk });
    QFont::insertSubstitutions(QStringLiteral("Arial"), { QStringLiteral("Liberation Sans"), cjk });
}
