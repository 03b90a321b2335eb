#pragma once

#include "uerrorcode.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

// Base of the request classes, one per service operation. A subclass's
// constructor settles the whole request (verb, path, parameters, expected
// statuses, upload file); its reply handler reads the body it expects and
// emits its success signal. The reply wrapper judges every reply.
class UApiProcessor : public QObject
{
    Q_OBJECT

public:
    // GET carries the parameters as a query, PATCH as a form-encoded body,
    // POST as a multipart form.
    enum class Verb { Get, Patch, Post };

    explicit UApiProcessor(QObject *parent = nullptr);

    // "https://" + the service host setting + "/api/v1".
    static QString serviceBaseUrl();

    void setVerb(Verb verb);
    Verb verb() const;

    void setPath(const QString &path);
    QString path() const;
    // The base URL, "/" unless the path begins with one, then the path.
    QUrl url() const;

    void setSuccessStatusCode(int status);
    void setAlternativeStatusCode(int status);
    bool isAlternativeStatusCode(int status) const;
    bool hasAlternativeStatusCode() const;

    void setUploadFile(const QString &path);
    QString uploadFile() const;
    bool hasUploadFile() const;

    static QString boolToString(bool value);
    QMap<QString, QString> parameters() const;
    void addParameter(const QString &key, const QString &value);

    // A member of a JSON object body, as the JSON reader gives it.
    static QVariant replyMember(const QByteArray &body, const QString &key);
    // Several members of the body, in the order of the keys; the body is
    // read once.
    static QVariantList replyMembers(const QByteArray &body, const QStringList &keys);
    // The body has no non-empty member "error".
    static bool isErrorFreeReply(const QByteArray &body);
    // The member "error" as a code: its integer value, else 0.
    static int replyErrorCode(const QByteArray &body);
    // The body is a JSON array.
    static bool isArrayReply(const QByteArray &body);

    // A request that must not go out carries the error it ends with.
    bool isRefused() const;
    int refusalCode() const;
    // A reply handler that finds the body unusable turns the call into this
    // error instead of a success.
    int rejectionCode() const;
    bool isReplyRejected() const;

    virtual bool isSuccessStatusCode(int status) const;
    // Whether a 2xx reply other than the success status holds what the
    // reply handler reads; by default anything does.
    virtual bool isReadableReply(const QByteArray &body) const;
    virtual void handleReply(const QByteArray &body) = 0;
    virtual void handleAlternativeReply(const QByteArray &body);

protected:
    // One path segment, percent-encoded once. "." and ".." would vanish when
    // the path is normalised, so a request with such a segment is refused.
    QString pathSegment(const QString &value);
    void rejectReply(UErrorCode::Code code);

private:
    QMap<QString, QString> m_parameters;
    Verb m_verb = Verb::Get;
    QString m_path;
    int m_successStatusCode = 0;
    int m_alternativeStatusCode = -1;
    bool m_hasAlternativeStatusCode = false;
    QString m_uploadFile;
    bool m_hasUploadFile = false;
    bool m_refused = false;
    int m_refusalCode = 0;
    int m_rejectionCode = 0;
    bool m_replyRejected = false;
};
