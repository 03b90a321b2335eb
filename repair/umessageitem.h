#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include "udnsprocess.h"
#include "uraw.h"
#include "urepairstatus.h"
#include "utroubleshootingcontainer.h"

// One message of a ticket's conversation: an event of the service, a text or
// picture of the user, or an automatic answer of the client to a requirement
// or suggestion.
class UMessageItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id NOTIFY idChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QStringList attachments READ attachments NOTIFY attachmentsChanged)
    Q_PROPERTY(QList<QUrl> attachmentUrls READ attachmentUrls NOTIFY attachmentsChanged)
    Q_PROPERTY(QString time READ timeText NOTIFY timeChanged)
    Q_PROPERTY(UserType user READ user NOTIFY userChanged)
    Q_PROPERTY(SendStatus sendStatus READ sendStatus NOTIFY sendStatusChanged)
    Q_PROPERTY(URaw *raw READ raw NOTIFY rawChanged)
    Q_PROPERTY(QQmlListProperty<URepairStatus> statusList READ statusList
                   NOTIFY statusListChanged)

public:
    // Held as int: the service may send sender kinds outside the list.
    enum UserType : int { System = 1, CustomerService = 2, User = 3, TestingTool = 4 };
    Q_ENUM(UserType)
    enum SendStatus : int { Success = 0, Fail = 1, Sending = 2 };
    Q_ENUM(SendStatus)

    // A failed automatic answer is posted again after this delay, which
    // doubles with each further failure up to MaxResendInterval; after
    // ResendLimit posts again it has failed for good.
    static constexpr int ResendInterval = 15000;
    static constexpr int MaxResendInterval = 16 * ResendInterval;
    static constexpr int ResendLimit = 8;

    // Whether a post that failed so can succeed later: no answer or no
    // whole one, a time-out, a fault of the service (5xx) or its
    // "frequency over limit". httpStatus is 0 when no answer came.
    static bool canSucceedLater(int errorCode, int httpStatus);

    explicit UMessageItem(QObject *parent = nullptr);
    UMessageItem(const UTroubleshootingContainer::Event &event, QObject *parent);

    int id() const { return m_id; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList attachments() const { return m_attachments; }
    // The pictures that may be shown: of a message filled from an event,
    // its web addresses only; of one the client made, its local files.
    QList<QUrl> attachmentUrls() const;
    QDateTime time() const { return m_time; }
    // Filled from one of the service's events, not made by the client.
    bool isFromEvent() const { return m_fromEvent; }
    QString timeText() const;
    // The translated word for operation 1 "add", 2 "edit" or 3 "append";
    // empty for any other number.
    static QString operationText(int operation);
    UserType user() const { return static_cast<UserType>(m_user); }
    SendStatus sendStatus() const { return static_cast<SendStatus>(m_sendStatus); }
    // Creates an empty payload when there is none.
    URaw *raw();
    QList<URepairStatus *> statusItems() const { return m_statusList; }
    QQmlListProperty<URepairStatus> statusList();

    void setId(int id);
    void setUser(int user);
    void setMessage(const QString &message);
    void setSendStatus(int sendStatus);
    void setAttachments(const QStringList &attachments);
    // Always emits: the conversation re-sorts on it.
    void setTime(const QDateTime &time);

public slots:
    void handleSendSuccess(int id);
    // A failure whose cause is not known: an automatic answer tries again.
    void handleSendFail();
    void handleSendFail(int errorCode, int httpStatus);
    void settingContent(const UTroubleshootingContainer::Event &messageContent);
    // Adds one piece of task output to the answer's result text.
    void appendOperatingInfo(const QString &info);
    void handleSettingDnsMessage(UDnsProcess::DnsProcessError processCode);

signals:
    void idChanged(int id);
    void titleChanged(const QString &title);
    void messageChanged(const QString &message);
    void attachmentsChanged(const QStringList &attachments);
    void timeChanged();
    void userChanged();
    void sendStatusChanged();
    void rawChanged(URaw *raw);
    void statusListChanged();
    // Asks to be posted.
    void send();
    // A post of the message failed; whether it goes again is decided apart.
    void sendFailed();
    void optimizationDnsInfoChanged(const QVariantMap &optimizationDnsInfo);

private:
    void createRaw();
    void replaceStatusList(const QList<UTroubleshootingContainer::Change> &changes);

    int m_id = -1;
    QString m_title;
    QString m_message;
    QStringList m_attachments;
    QDateTime m_time;
    int m_user = 0;
    int m_sendStatus = Sending;
    // Filled from an event: its attachments are addresses the service named.
    bool m_fromEvent = false;
    // Others may delete the payload; raw() then makes a new one.
    QPointer<URaw> m_raw;
    QList<URepairStatus *> m_statusList;
    QTimer *m_resendTimer = nullptr;
    int m_resends = 0;
};
