#pragma once

#include "uapiprocessor.h"

// A request whose path, parameters and statuses the test sets; it reports
// which handler ran with which body.
class TestProcessor : public UApiProcessor
{
    Q_OBJECT

public:
    explicit TestProcessor(const QString &path, int successStatus = 200)
    {
        setPath(path);
        setSuccessStatusCode(successStatus);
    }

    void addParameters(const QMap<QString, QString> &parameters)
    {
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
            addParameter(it.key(), it.value());
    }

    // Reads JSON objects, as most requests do.
    bool isReadableReply(const QByteArray &body) const override { return body.trimmed().startsWith('{'); }
    void handleReply(const QByteArray &body) override { emit handled(body); }
    void handleAlternativeReply(const QByteArray &body) override { emit alternative(body); }

signals:
    void handled(const QByteArray &body);
    void alternative(const QByteArray &body);
};
