#pragma once

#include <QtGlobal>

#include <functional>

class QNetworkReply;
class QObject;

// The size bound of a reply that is read into memory whole once it has
// finished: what came from outside may not grow without end meanwhile.
class UReplyLimit
{
public:
    // Calls exceeded, in context, as soon as the reply announces a body of
    // more than maxBytes or holds more than that; the network layer reads no
    // further than just past the bound meanwhile.
    static void watch(QNetworkReply *reply, qint64 maxBytes, QObject *context,
                      const std::function<void()> &exceeded);
    static bool exceeds(const QNetworkReply &reply, qint64 maxBytes);

    UReplyLimit() = delete;
};
