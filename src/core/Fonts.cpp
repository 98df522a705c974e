#include "core/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

namespace {
const QString ChineseFace = QStringLiteral("WenQuanYi Micro Hei");
} // namespace

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), { ChineseFace });
    QFont::insertSubstitutions(QStringLiteral("宋体"), { ChineseFace });
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), { QStringLiteral("Liberation Sans"), ChineseFace });
    QFont::insertSubstitutions(QStringLiteral("Arial"), { QStringLiteral("Liberation Sans"), ChineseFace });
}

namespace Fonts {

bool chineseFaceInstalled()
{
    // Under a Chinese locale the face is listed by its Chinese name.
    return QFontDatabase::hasFamily(ChineseFace) || QFontDatabase::families().contains(QStringLiteral("文泉驿微米黑"));
}

QString missingChineseFaceWarning()
{
    if (chineseFaceInstalled())
        return QString();
    return QStringLiteral("未安装中文字体“文泉驿微米黑”（%1）：工资条上的汉字可能显示为其他字体，"
                          "导出的 PDF 中的文字也可能无法正确复制和查找。请安装软件包 fonts-wqy-microhei。")
        .arg(ChineseFace);
}

bool covers(char32_t character)
{
    // Qt draws a character with the first face of the fallback chain that has it; any installed face
    // will do, but the report's own faces are asked first because they hold nearly everything.
    static const QStringList preferred = { QStringLiteral("Liberation Sans"), ChineseFace };
    for (const QString& family : preferred) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (raw.isValid() && raw.supportsCharacter(character))
            return true;
    }
    for (const QString& family : QFontDatabase::families()) {
        const QRawFont raw = QRawFont::fromFont(QFont(family));
        if (raw.isValid() && raw.supportsCharacter(character))
            return true;
    }
    return false;
}

} // namespace Fonts
