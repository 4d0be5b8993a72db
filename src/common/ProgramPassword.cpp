/*
 * Checks and replaces the program password held in AppSettings().Password. Typed text is
 * upper-cased into a byte buffer, then either verified against an Argon2 hash or, when the stored
 * value lacks a hash prefix, compared through digests. Both public operations need the crypto
 * library started first, and both wipe their buffer before returning a result.
 */
#include "common/ProgramPassword.h"

#include "common/AppSettings.h"

#include <QByteArray>
#include <QtGlobal>

#include <sodium.h>

#include <array>

namespace {

bool sodiumReady()
{
    // sodium_init gives 1 when the library is already running, so only a negative result is a
    // failure. The static keeps the first outcome for the whole run.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qWarning("Password check unavailable: the crypto library did not start.");
    return ready;
}

// The check ignores letter case, so both sides are reduced to upper case
// before they are hashed or compared.
QByteArray canonical(const QString& text)
{
    return text.toUpper().toUtf8();
}

// Wipes a buffer that held password bytes before it is released.
void wipe(QByteArray& bytes)
{
    // data() detaches a shared array, so the buffer must have no other owner, or only a fresh copy
    // is zeroed.
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

bool verifyHash(const QString& stored, QByteArray& typed)
{
    const QByteArray hash = stored.toLatin1();
    // The library expects a terminated string that fits in STRBYTES, terminator included.
    if (hash.size() >= qsizetype(crypto_pwhash_STRBYTES))
        return false;
    return crypto_pwhash_str_verify(hash.constData(), typed.constData(), static_cast<unsigned long long>(typed.size()))
        == 0;
}

// Digests of equal length let the comparison take the same time whatever the
// lengths and contents of the two texts.
bool equalPlain(const QString& stored, QByteArray& typed)
{
    QByteArray plain = canonical(stored);
    std::array<unsigned char, crypto_generichash_BYTES> a{};
    std::array<unsigned char, crypto_generichash_BYTES> b{};
    crypto_generichash(a.data(), a.size(), reinterpret_cast<const unsigned char*>(plain.constData()),
                       static_cast<unsigned long long>(plain.size()), nullptr, 0);
    crypto_generichash(b.data(), b.size(), reinterpret_cast<const unsigned char*>(typed.constData()),
                       static_cast<unsigned long long>(typed.size()), nullptr, 0);
    const bool same = sodium_memcmp(a.data(), b.data(), a.size()) == 0;
    wipe(plain);
    return same;
}

} // namespace

namespace ProgramPassword {

bool IsHashed(const QString& stored)
{
    // Only the prefix is tested, so a damaged hash still counts as hashed and then fails in
    // verifyHash.
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool PasswordMatches(const QString& typed)
{
    // Without the empty test, an empty stored value would match an empty entry in equalPlain.
    if (typed.isEmpty() || !sodiumReady())
        return false;
    const QString& stored = AppSettings().Password;
    QByteArray bytes = canonical(typed);
    const bool match = IsHashed(stored) ? verifyHash(stored, bytes) : equalPlain(stored, bytes);
    wipe(bytes);
    return match;
}

bool SetPassword(const QString& newPassword)
{
    if (newPassword.isEmpty() || !sodiumReady())
        return false;
    QByteArray bytes = canonical(newPassword);
    std::array<char, crypto_pwhash_STRBYTES> hash{};
#ifdef MV4820_FUZZ_BUILD
    // The hash text carries its own cost figures, so a hash made with either pair of limits
    // verifies in both builds.
    constexpr unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    constexpr size_t memLimit = crypto_pwhash_MEMLIMIT_MIN;
#else
    constexpr unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    constexpr size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
#endif
    const int rc = crypto_pwhash_str(hash.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                     opsLimit, memLimit);
    wipe(bytes);
    if (rc != 0) {
        qWarning("The new program password could not be stored: hashing failed.");
        return false;
    }
    // Assigned only after hashing succeeded, which keeps the old password on failure. The caller
    // may pass this very setting as newPassword, since its bytes were copied earlier.
    AppSettings().Password = QString::fromLatin1(hash.data());
    return true;
}

} // namespace ProgramPassword
