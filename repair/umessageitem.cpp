/*
 * Holds one message's content and follows its posting: send() asks for a post, and the outcome
 * comes back through handleSendSuccess() or handleSendFail(). A failed automatic answer starts a
 * timer that emits send() again, while other messages go straight to Fail. Content from the
 * service enters through settingContent(), which also marks the message as posted and restricts
 * which attachments may be shown. The setters signal changes to the interface.
 */
#include "umessageitem.h"

#include "uerrorcode.h"
#include "uredirect.h"

#include <QDir>
#include <QNetworkReply>

namespace {

// The service stamps events to the second: a message of ours carrying
// milliseconds would sort behind an answer given in the same second.
QDateTime currentSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    // 12:00:05.730 becomes 12:00:05.000.
    return now.addMSecs(-now.time().msec());
}

}

UMessageItem::UMessageItem(QObject *parent)
    : QObject(parent)
    , m_time(currentSecond())
    , m_resendTimer(new QTimer(this))
{
    // The setter also fills in the title; m_user is still 0 here, so the call counts as a change.
    setUser(User);
    createRaw();
    m_resendTimer->setSingleShot(true);
    m_resendTimer->setInterval(ResendInterval);
    connect(m_resendTimer, &QTimer::timeout, this, &UMessageItem::send);
}

UMessageItem::UMessageItem(const UTroubleshootingContainer::Event &event, QObject *parent)
    : UMessageItem(parent)
{
    // The delegated constructor has already made the payload and the timer and set the sender to
    // User; the event's data now replaces these defaults.
    settingContent(event);
}

QString UMessageItem::timeText() const
{
    return m_time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

URaw *UMessageItem::raw()
{
    if (!m_raw)
        createRaw();
    return m_raw;
}

void UMessageItem::createRaw()
{
    m_raw = new URaw(this);
}

QQmlListProperty<URepairStatus> UMessageItem::statusList()
{
    return QQmlListProperty<URepairStatus>(this, &m_statusList);
}

void UMessageItem::setId(int id)
{
    if (m_id == id)
        return;
    m_id = id;
    emit idChanged(m_id);
}

void UMessageItem::setUser(int user)
{
    if (m_user == user)
        return;
    m_user = user;

    // Starting from the present title lets a sender kind outside the list keep it. The new title
    // is in place before userChanged(), so receivers of that signal read a matching pair.
    QString title = m_title;
    switch (user) {
    case System: title = tr("Helvane System"); break;
    case CustomerService: title = tr("Customer Service"); break;
    case User: title = tr("You"); break;
    case TestingTool: title = tr("Testing Tool"); break;
    default: break;
    }
    if (title != m_title) {
        m_title = title;
        emit titleChanged(m_title);
    }
    emit userChanged();
}

void UMessageItem::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged(m_message);
}

void UMessageItem::setSendStatus(int sendStatus)
{
    if (m_sendStatus == sendStatus)
        return;
    m_sendStatus = sendStatus;
    emit sendStatusChanged();
}

void UMessageItem::setAttachments(const QStringList &attachments)
{
    if (m_attachments == attachments)
        return;
    m_attachments = attachments;
    emit attachmentsChanged(m_attachments);
}

QList<QUrl> UMessageItem::attachmentUrls() const
{
    QList<QUrl> urls;
    for (const QString &attachment : m_attachments) {
        // Entries that fail the test are left out, so the result can be shorter than attachments()
        // and its indexes need not match.
        if (m_fromEvent) {
            // Anything else would have the interface read a local file or
            // resource the service picked.
            const QUrl url(attachment);
            if (URedirect::isWebUrl(url) && !url.host().isEmpty())
                urls << url;
        } else if (QDir::isAbsolutePath(attachment)) {
            urls << QUrl::fromLocalFile(attachment);
        }
    }
    return urls;
}

void UMessageItem::setTime(const QDateTime &time)
{
    m_time = time;
    emit timeChanged();
}

void UMessageItem::handleSendSuccess(int id)
{
    // A negative id changes nothing, and a waiting re-post stays due.
    if (id < 0)
        return;
    // Success may be reported while a re-post is waiting; without the stop the message would go
    // out a second time. The id is set before the status, so receivers of sendStatusChanged() can
    // already read it.
    m_resendTimer->stop();
    setId(id);
    setSendStatus(Success);
}

void UMessageItem::handleSendFail()
{
    // This code lies in the range canSucceedLater() takes for a missing answer, so an automatic
    // answer gets its retry.
    handleSendFail(QNetworkReply::UnknownNetworkError, 0);
}

void UMessageItem::handleSendFail(int errorCode, int httpStatus)
{
    emit sendFailed();
    // Automatic answers are never shown, so nobody could re-send them by
    // hand: they try again on their own while that may still help.
    if (m_user != TestingTool || m_resends >= ResendLimit || !canSucceedLater(errorCode, httpStatus)) {
        setSendStatus(Fail);
        return;
    }
    // The waits are 15, 30, 60 and 120 seconds, then 240 for each of the other four. The status is
    // not touched meanwhile, so a new answer stays at Sending until it succeeds or fails for good.
    m_resendTimer->start(qMin(ResendInterval << m_resends, MaxResendInterval));
    ++m_resends;
}

bool UMessageItem::canSucceedLater(int errorCode, int httpStatus)
{
    // The network's and the proxy's codes: the answer never came whole.
    const bool noAnswer = errorCode > QNetworkReply::NoError && errorCode < QNetworkReply::ContentAccessDenied;
    // A 503 passes through its status whatever the error code. A 404 reported as
    // ContentNotFoundError lies above the network range and below 500, so it is final.
    return noAnswer || errorCode == UErrorCode::SendingTooOften || httpStatus >= 500;
}

void UMessageItem::settingContent(const UTroubleshootingContainer::Event &messageContent)
{
    setTime(messageContent.create);
    setId(messageContent.id);
    setMessage(messageContent.message);
    raw()->setMap(messageContent.raw);
    // A source outside 1 to 4 leaves the sender as it was, which is User for a newly made message.
    if (messageContent.source >= System && messageContent.source <= TestingTool)
        setUser(messageContent.source);
    // The flag must be set before the attachments: their signal makes the interface read
    // attachmentUrls(), which would otherwise treat the service's addresses as local paths.
    m_fromEvent = true;
    setAttachments(messageContent.attachmentAddresses);
    setSendStatus(Success);
    replaceStatusList(messageContent.changes);
}

// The same event arrives again with every reload: its changes replace the
// list rather than being added to it.
void UMessageItem::replaceStatusList(const QList<UTroubleshootingContainer::Change> &changes)
{
    if (changes.isEmpty() || changes.size() == m_statusList.size())
        return;
    for (URepairStatus *status : qAsConst(m_statusList))
        status->deleteLater();
    m_statusList.clear();
    for (const UTroubleshootingContainer::Change &change : changes) {
        m_statusList.append(new URepairStatus(change.nameString, change.originString,
                                              change.modifiedString, this));
        emit statusListChanged();
    }
}

void UMessageItem::appendOperatingInfo(const QString &info)
{
    if (info.isEmpty())
        return;
    UReplyAnalyze *reply = raw()->reply();
    // The text so far is read back and extended, with a line break only between pieces, so the
    // first piece has no empty line before it.
    QString text = reply->result().value(QStringLiteral("result")).toString();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += info;
    reply->setResult(text);
}

void UMessageItem::handleSettingDnsMessage(UDnsProcess::DnsProcessError processCode)
{
    // The service reads these words; they are not translated.
    UReplyAnalyze *reply = raw()->reply();
    reply->setMessage(QStringLiteral("Setting DNS server"));
    reply->setResult(processCode == UDnsProcess::NoError ? QStringLiteral("Success")
                                                         : QStringLiteral("Fail"));
    // The reply must be complete by now, since receivers of send() may post it at once. Every code
    // but NoError is reported as "Fail".
    emit send();
}

QString UMessageItem::operationText(int operation)
{
    switch (operation) {
    case 1: return tr("add");
    case 2: return tr("edit");
    case 3: return tr("append");
    default: return QString();
    }
}
