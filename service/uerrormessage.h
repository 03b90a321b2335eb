#pragma once

#include <QObject>
#include <QString>

// The user's message for an error code of a service call. Network codes
// (values of QNetworkReply::NetworkError) and the service's own codes share
// one table. Never instantiated: it is the translation context of the texts.
class UErrorMessage : public QObject
{
    Q_OBJECT

public:
    static QString errorMessage(int code);

private:
    UErrorMessage() = delete;
};
