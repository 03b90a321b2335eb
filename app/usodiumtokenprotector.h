#pragma once

#include "utokenprotector.h"

#include <QString>

// Secret-key encryption (XSalsa20-Poly1305) with a random key in an
// owner-only key file, created on first use. The opaque form is a version
// byte, the nonce and the authenticated ciphertext.
class USodiumTokenProtector : public UTokenProtector
{
public:
    explicit USodiumTokenProtector(const QString &keyFilePath);
    ~USodiumTokenProtector() override;

    QByteArray protect(const QByteArray &plain) override;
    bool unprotect(const QByteArray &opaque, QByteArray *plain) override;

private:
    bool loadKey(bool create);
    bool readKeyFile();
    bool createKeyFile();

    const QString m_keyFilePath;
    QByteArray m_key;
    bool m_ready = false;
};
