#include "io/PdfEncryption.h"

#include "core/Errors.h"

#include <QString>
#include <algorithm>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <vector>

// qpdf derives these values too, but passes its ~1.4 MB of AES and SHA-2 input per file through its
// pipelines 16 bytes at a time, which made encryption twice the cost of drawing and writing a slip. Here
// each round is one call per primitive.

namespace {
[[noreturn]] void fail(int code)
{
    throw AppError(QStringLiteral("无法处理 PDF：%1").arg(QString::fromUtf8(gnutls_strerror(code))));
}

void check(int code)
{
    if (code < 0)
        fail(code);
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    check(gnutls_rnd(GNUTLS_RND_KEY, bytes.data(), size_t(size)));
    return bytes;
}

// AES-CBC without padding; a zero IV when none is given, which for one block is plain AES.
void aesCbc(gnutls_cipher_algorithm_t algorithm, const unsigned char* key, const unsigned char* iv,
            const unsigned char* in, unsigned char* out, size_t size)
{
    const size_t keySize = gnutls_cipher_get_key_size(algorithm);
    static const unsigned char zero[16] = {};
    gnutls_datum_t keyDatum{ const_cast<unsigned char*>(key), unsigned(keySize) };
    gnutls_datum_t ivDatum{ const_cast<unsigned char*>(iv ? iv : zero), 16 };
    gnutls_cipher_hd_t cipher = nullptr;
    check(gnutls_cipher_init(&cipher, algorithm, &keyDatum, &ivDatum));
    const int result = gnutls_cipher_encrypt2(cipher, in, size, out, size);
    gnutls_cipher_deinit(cipher);
    check(result);
}

QByteArray aes256(const QByteArray& key, const QByteArray& data)
{
    QByteArray out(data.size(), Qt::Uninitialized);
    aesCbc(GNUTLS_CIPHER_AES_256_CBC, reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
           reinterpret_cast<const unsigned char*>(data.constData()), reinterpret_cast<unsigned char*>(out.data()),
           size_t(data.size()));
    return out;
}

// The revision 6 password hash: SHA-256 of password, salt and (for the owner) U, then at least 64 rounds
// of AES-128 over 64 copies of password, hash and U, each hashed again by SHA-256, -384 or -512 as the
// cipher text decides.
QByteArray hardenedHash(const QByteArray& password, const QByteArray& salt, const QByteArray& userValue)
{
    unsigned char k[64];
    size_t kSize = 32;
    const QByteArray first = password + salt + userValue;
    check(gnutls_hash_fast(GNUTLS_DIG_SHA256, first.constData(), size_t(first.size()), k));
    std::vector<unsigned char> k1;
    std::vector<unsigned char> e;
    for (int round = 1;; ++round) {
        const size_t unit = size_t(password.size()) + kSize + size_t(userValue.size());
        k1.resize(64 * unit);
        e.resize(64 * unit);
        std::copy(password.cbegin(), password.cend(), k1.begin());
        std::copy(k, k + kSize, k1.begin() + password.size());
        std::copy(userValue.cbegin(), userValue.cend(), k1.begin() + password.size() + qsizetype(kSize));
        for (size_t copy = 1; copy < 64; ++copy)
            std::copy(k1.begin(), k1.begin() + qsizetype(unit), k1.begin() + qsizetype(copy * unit));
        aesCbc(GNUTLS_CIPHER_AES_128_CBC, k, k + 16, k1.data(), e.data(), e.size());
        // The first 16 bytes as a big-endian number mod 3: 256 is 1 mod 3, so their sum will do.
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += e[size_t(i)];
        static const gnutls_digest_algorithm_t next[] = { GNUTLS_DIG_SHA256, GNUTLS_DIG_SHA384, GNUTLS_DIG_SHA512 };
        const gnutls_digest_algorithm_t digest = next[sum % 3];
        check(gnutls_hash_fast(digest, e.data(), e.size(), k));
        kSize = gnutls_hash_get_len(digest);
        if (round >= 64 && int(e.back()) <= round - 32)
            break;
    }
    return QByteArray(reinterpret_cast<const char*>(k), 32);
}

// U or O (hash, validation salt, key salt) and UE or OE (the file key under the key salt's hash).
void protectKey(const QByteArray& password, const QByteArray& key, const QByteArray& userValue, QByteArray& value,
                QByteArray& encryptedKey)
{
    const QByteArray validationSalt = randomBytes(8);
    const QByteArray keySalt = randomBytes(8);
    value = hardenedHash(password, validationSalt, userValue) + validationSalt + keySalt;
    encryptedKey = aes256(hardenedHash(password, keySalt, userValue), key);
}
} // namespace

PdfEncryption PdfEncryption::make(const QByteArray& user, const QByteArray& owner)
{
    PdfEncryption e;
    e.key = randomBytes(32);
    // Print (bits 3 and 12), copy text (5, 10); not modify (4), annotate (6), fill forms (9), assemble (11).
    e.permissions = ~int((1 << 0) | (1 << 1) | (1 << 3) | (1 << 5) | (1 << 8) | (1 << 10));
    protectKey(user.left(127), e.key, QByteArray(), e.U, e.UE);
    protectKey(owner.left(127), e.key, e.U, e.O, e.OE);
    QByteArray perms(16, '\0');
    for (int i = 0; i < 4; ++i)
        perms[i] = char((unsigned(e.permissions) >> (8 * i)) & 0xff);
    perms.replace(4, 4, QByteArray(4, '\xff'));
    perms.replace(8, 4, QByteArrayLiteral("Tadb")); // T: the metadata is encrypted as well
    perms.replace(12, 4, randomBytes(4));
    e.Perms = aes256(e.key, perms);
    return e;
}
