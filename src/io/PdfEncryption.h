#pragma once

#include <QByteArray>

// What an AES-256 encrypted PDF (revision 6) keeps about its two passwords, and the key its strings and
// streams are encrypted with. The user password opens the file to print and copy text, not to change it;
// the owner password opens it with every right.
struct PdfEncryption
{
    // A fresh random key and salts. Passwords are UTF-8 and count up to their 127th byte, as qpdf and
    // the readers cut them. Raises AppError when the crypto library fails.
    static PdfEncryption make(const QByteArray& user, const QByteArray& owner);

    QByteArray key; // 32 bytes
    QByteArray O, U, OE, UE, Perms; // the /Encrypt entries of those names
    int permissions = 0; // /P
};
