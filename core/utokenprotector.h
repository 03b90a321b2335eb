#pragma once

#include <QByteArray>

// Per-user protection of secrets kept on disk: only the same user on the
// same machine can turn the opaque form back into the secret.
class UTokenProtector
{
public:
    virtual ~UTokenProtector() = default;

    // The opaque form, or an empty array when protection is unavailable.
    virtual QByteArray protect(const QByteArray &plain) = 0;
    // False when the opaque form was changed or cannot be opened here.
    virtual bool unprotect(const QByteArray &opaque, QByteArray *plain) = 0;
};
