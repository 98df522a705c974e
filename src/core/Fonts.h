#pragma once

// Chinese faces the forms and slips ask for ("微软雅黑", "宋体", the report's "Arial") are drawn with
// WenQuanYi Micro Hei, whose glyphs also come back right from a PDF's text layer.
void installFontSubstitutions();
