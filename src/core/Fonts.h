#pragma once

#include <QString>

// Chinese faces the forms and slips ask for ("微软雅黑", "宋体", the report's "Arial") are drawn with
// WenQuanYi Micro Hei, whose glyphs also come back right from a PDF's text layer.
void installFontSubstitutions();

namespace Fonts {
// True when the face that Chinese text is drawn with is installed.
bool chineseFaceInstalled();
// What the clerk is told when it is not: names the face and the Debian package; empty when installed.
QString missingChineseFaceWarning();
// True when the report's face, or a face it falls back to, has a glyph for the character.
bool covers(char32_t character);
} // namespace Fonts
