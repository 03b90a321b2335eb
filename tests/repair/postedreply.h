#pragma once

#include "umessageitem.h"
#include "uraw.h"

#include <QVariantMap>

// The reply member of an automatic answer's payload, as it would be posted.
inline QVariantMap postedReply(UMessageItem *answer)
{
    return answer->raw()->toMap().value(QStringLiteral("raw")).toMap().value(QStringLiteral("reply")).toMap();
}
