#pragma once

#include "uapiprocessor.h"
#include "ujsonpaser.h"

#include <QVariantMap>

// POST /troubleshooting/<id>/comment: a comment, optionally with a picture.
class UAddTroubleshootingComment : public UApiProcessor
{
    Q_OBJECT

public:
    // raw is the message's map whose entry "raw" is the payload to store.
    UAddTroubleshootingComment(const QString &id, const QString &message,
                               const QVariantMap &raw, const QString &imagePath,
                               const QString &token, bool autoReply,
                               QObject *parent = nullptr);

    void handleReply(const QByteArray &body) override;

signals:
    void addTroubleshootingCommentSuccess(int id);

private:
    UJsonPaser m_parser;
};
