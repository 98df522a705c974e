#pragma once

#include <QByteArray>
#include <QString>

// The one place that converts between Unicode and the GBK code page (936) the clerk's data lives in.
namespace Gbk {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// True when every character survives the trip to GBK and back.
bool canEncode(const QString& text);
// Length in GBK bytes: 1 for ASCII, 2 for a Chinese character.
int byteLength(const QString& text);
// The longest prefix of text that fits in maxBytes GBK bytes, never splitting a character.
QString truncate(const QString& text, int maxBytes);
} // namespace Gbk
