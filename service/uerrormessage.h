#pragma once

#include "uerrorcode.h"

#include <QObject>
#include <QString>

// The user's message for an error code. A code that a call of the service
// reported is the network's or the service's; the client's own failures are
// asked for by name, since 4004 from the service is not the client's 4004.
// Never instantiated: it is the translation context of the texts.
class UErrorMessage : public QObject
{
    Q_OBJECT

public:
    // Any code without a text of its own gets the general one.
    static QString errorMessage(int code);
    // The client's own failure; a %1 in it is the caller's to fill.
    static QString clientMessage(UErrorCode::Code code);

private:
    UErrorMessage() = delete;
};
