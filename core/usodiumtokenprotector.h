#pragma once

#include "utokenprotector.h"

#include <QString>

// Secret-key encryption (XSalsa20-Poly1305) with a random key in an
// owner-only key file, created on first use. The opaque form is a version
// byte, the nonce and the authenticated ciphertext. A key file that cannot be
// used is kept as "<key file>.damaged" and replaced; what its key protected
// cannot be read any more. Instances side by side share the key file: one at
// a time makes or replaces it, under the lock file "<key file>.lock".
class USodiumTokenProtector : public UTokenProtector
{
public:
    explicit USodiumTokenProtector(const QString &keyFilePath);
    ~USodiumTokenProtector() override;

    QByteArray protect(const QByteArray &plain) override;
    bool unprotect(const QByteArray &opaque, QByteArray *plain) override;

private:
    enum class KeyFile { Read, Missing, Damaged, Unavailable };

    bool loadKey(bool create);
    KeyFile readKeyFile();
    void makeFolder() const;
    bool createKeyFile();
    // Moves a key file that cannot be used out of the way, keeping it for
    // the user beside the new one.
    bool setAsideDamagedKeyFile();

    const QString m_keyFilePath;
    QByteArray m_key;
    bool m_ready = false;
    bool m_damageReported = false;
};
