/*
 * Builds the request that posts a comment and turns the reply into the id of the stored comment.
 * The constructor settles the whole request; handleReply() later either emits success with a
 * positive id or rejects the reply, never both.
 */
#include "uaddtroubleshootingcomment.h"

#include <QScriptValue>

UAddTroubleshootingComment::UAddTroubleshootingComment(const QString &id,
                                                       const QString &message,
                                                       const QVariantMap &raw,
                                                       const QString &imagePath,
                                                       const QString &token, bool autoReply,
                                                       QObject *parent)
    : UApiProcessor(parent)
{
    setVerb(Verb::Post);
    setPath(QStringLiteral("/troubleshooting/%1/comment").arg(pathSegment(id)));
    addParameter(QStringLiteral("autoReply"), boolToString(autoReply));
    addParameter(QStringLiteral("message"), message);
    // Only the inner map under "raw" is sent. A map without that entry gives an empty one here.
    addParameter(QStringLiteral("raw"),
                 m_parser.stringify(m_parser.toScriptValue(raw.value(QStringLiteral("raw")).toMap())));
    addParameter(QStringLiteral("token"), token);
    if (!imagePath.isEmpty())
        setUploadFile(imagePath);
    setSuccessStatusCode(201);
}

void UAddTroubleshootingComment::handleReply(const QByteArray &body)
{
    bool isNumber = false;
    // A missing id leaves isNumber false, while text such as "17" still converts to 17.
    const int id = m_parser.parse(body).property(QStringLiteral("id")).toVariant().toInt(&isNumber);
    // Without the id the service gave, the comment cannot be told from its
    // copy among the events, nor known to be stored at all.
    if (!isNumber || id <= 0) {
        rejectReply(UErrorCode::UnreadableReply);
        return;
    }
    emit addTroubleshootingCommentSuccess(id);
}
