/*
 * Turns a ticket's service record into display texts and a conversation, raising signals for the
 * pages. A record enters through settingContent(), which updates the fields and hands the events
 * to settingMessages(). There the conversation leaves out the events it already holds, the
 * requirement runs may consume some of the rest, and what remains becomes messages. The timers do
 * no work themselves: one asks for a reload, the other has the relative time text read again. The
 * conversation and the runs are built in initialise(), which must come before any content.
 */
#include "urepairitem.h"

#include "uconversation.h"
#include "umessageitem.h"
#include "urepairstatusinfo.h"

#include <QTimer>

namespace {

const QString ShortDateFormat = QStringLiteral("MM-dd");
const QString LongDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The field is stored before the signal goes out, so a slot that reads the property back gets the
// new value. An equal value raises no signal.
template<typename T>
void setText(URepairItem *item, QString &field, const QString &value,
             void (URepairItem::*changed)(const T &))
{
    if (field == value)
        return;
    field = value;
    emit(item->*changed)(field);
}

}

URepairItem::URepairItem(QObject *parent)
    : QObject(parent)
{
    initialise();
}

URepairItem::URepairItem(const UTroubleshootingContainer::Troubleshooting &record, QObject *parent)
    : QObject(parent)
{
    initialise();
    m_token = record.token;
    // Whoever makes the item wires it up only once it exists.
    m_runs->holdUntilEventLoop();
    settingContent(record);
    // An invalid creation time was formatted to an empty text, so such a record leaves both timers
    // stopped.
    if (!m_createTime.isEmpty())
        startTimers();
}

void URepairItem::initialise()
{
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setInterval(OpenReloadInterval);
    connect(m_reloadTimer, &QTimer::timeout, this, &URepairItem::reload);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(ClockInterval);
    connect(m_clockTimer, &QTimer::timeout, this, &URepairItem::updateCurrentTime);
    m_conversation = new UConversation(this);
    connect(m_conversation, &UConversation::inserted, this, &URepairItem::insertMessage);
    connect(m_conversation, &UConversation::moved, this, &URepairItem::moveMessage);
    connect(m_conversation, &UConversation::removed, this, &URepairItem::removeMessage);
    connect(m_conversation, &UConversation::sendRequested, this, &URepairItem::sendMessage);
    connect(m_conversation, &UConversation::readWanted, this, &URepairItem::reload);
    m_runs = new URequirementRuns(m_conversation, this);
    connect(m_runs, &URequirementRuns::retired, this, &QObject::deleteLater);
    // The runs get the ticket's id through this connection, so it has to be in place before
    // settingContent() sets the id, ahead of the events.
    connect(this, &URepairItem::idChanged, m_runs, &URequirementRuns::setTicketId);
    connect(m_runs, &URequirementRuns::remoteScreenShotTaken, this, &URepairItem::uploadTeamviewerScreenShot);
}

void URepairItem::startTimers()
{
    m_reloadTimer->start();
    m_clockTimer->start();
}

// Deletion waits for the runs' retired() signal, which initialise() ties to deleteLater();
// stopping the timers ends the reload requests they cause.
void URepairItem::retire()
{
    m_reloadTimer->stop();
    m_clockTimer->stop();
    m_runs->retire();
}

QString URepairItem::updateTime() const
{
    return updateTimeAt(QDateTime::currentDateTime());
}

QString URepairItem::updateTimeAt(const QDateTime &now) const
{
    // A ticket the service no longer knows has no time to tell.
    if (!m_updateDateTime.isValid())
        return QString();
    // Counts midnights passed, not spans of 24 hours: an update at 23:50 shows its date at 00:10,
    // twenty minutes later.
    if (m_updateDateTime.daysTo(now) > 0)
        return m_updateDateTime.toString(ShortDateFormat);
    const qint64 seconds = m_updateDateTime.secsTo(now);
    // 3600 seconds give the clock time, 3599 still give 59 minutes, and 125 give 2, rounded down.
    // An update time ahead of the local clock gives a negative count and ends at the last line.
    if (seconds > 3599)
        return m_updateDateTime.toString(QStringLiteral("hh:mm"));
    if (seconds > 59)
        return QString::number(seconds / 60) + tr(" mins ago");
    return tr("Just a moment");
}

void URepairItem::setReading(bool value)
{
    if (m_isReading == value)
        return;
    m_isReading = value;
    emit readingChanged(m_isReading);
    // Only the change to true asks for the events since the last known update; setting true again
    // asks for nothing.
    if (m_isReading)
        emit updateReapirEvent(m_id, m_updateDateTime);
}

QQmlListProperty<UMessageItem> URepairItem::messages()
{
    return QQmlListProperty<UMessageItem>(this, m_conversation->messageList());
}

QList<UMessageItem *> URepairItem::messageItems() const
{
    return m_conversation->messages();
}

QList<UMessageItem *> URepairItem::requireMessageItems() const
{
    return m_conversation->requireMessages();
}

QList<UMessageItem *> URepairItem::suggestMessageItems() const
{
    return m_conversation->suggestMessages();
}

void URepairItem::reload()
{
    emit reloadRepair(m_id);
}

void URepairItem::updateCurrentTime()
{
    // The date has not changed, but its text ages: the signal makes bindings read updateTime
    // again.
    emit updateTimeChanged(m_updateDateTime);
}

void URepairItem::settingContent(const UTroubleshootingContainer::Troubleshooting &repairContent)
{
    setText(this, m_id, repairContent.id, &URepairItem::idChanged);
    setText(this, m_category, URepairStatusInfo::problemTypeText(repairContent.category),
            &URepairItem::categoryChanged);
    setStatusCode(repairContent.status);
    setText(this, m_url, repairContent.url, &URepairItem::urlChanged);
    setText(this, m_createTime, repairContent.create.toString(ShortDateFormat),
            &URepairItem::createTimeChanged);
    if (m_updateDateTime != repairContent.update) {
        m_updateDateTime = repairContent.update;
        emit updateTimeChanged(m_updateDateTime);
    }
    setText(this, m_resolveTime, repairContent.resolve.toString(LongDateFormat),
            &URepairItem::resolveTimeChanged);
    settingMessages(repairContent.events);
    setText(this, m_game, URepairStatusInfo::gameCategoryText(repairContent.game),
            &URepairItem::gameChanged);
}

void URepairItem::settingProcessStatus()
{
    setStatusCode(URepairStatusInfo::CancelledStatus);
}

void URepairItem::setStatusCode(int code)
{
    // An unknown code is still kept for statusCode(), while the text, the resolved flag and the
    // reload interval stay as they were.
    m_statusCode = code;
    if (!URepairStatusInfo::isKnownStatus(code))
        return;
    m_status = URepairStatusInfo::statusText(code);
    // Sent even when the text is the same, and before the resolved flag below is brought up to
    // date.
    emit statusChanged(m_status);
    // Status 5 is open and reloads every 15 s, status 6 is resolved and reloads every 60 s. An
    // open status after a resolved one switches back.
    const bool resolved = !URepairStatusInfo::isOpenStatus(code);
    if (resolved != m_isResolved) {
        m_isResolved = resolved;
        emit isResolvedChanged(m_isResolved);
    }
    // On a running timer this also restarts the count.
    m_reloadTimer->setInterval(resolved ? ClosedReloadInterval : OpenReloadInterval);
}

void URepairItem::settingMessages(const QList<UTroubleshootingContainer::Event> &messages)
{
    if (messages.isEmpty())
        return;
    // The copies of our own posts are not shown a second time.
    const QList<UTroubleshootingContainer::Event> events =
        m_conversation->claimPosts(m_conversation->newEvents(messages));
    if (events.isEmpty())
        return;

    for (const UTroubleshootingContainer::Event &event : events)
        messageFromEvent(event);
    // Called after the loop, so that the whole batch has been appended or consumed before pending
    // requirements are run.
    m_runs->runPending();
    m_conversation->merge();
}

void URepairItem::notePosting(UMessageItem *messageItem)
{
    m_conversation->notePost(messageItem);
}

int URepairItem::beginRead()
{
    return m_conversation->beginRead();
}

void URepairItem::readSucceeded(int read)
{
    m_conversation->readSucceeded(read);
}

void URepairItem::readFailed(int read, int errorCode, int httpStatus)
{
    m_conversation->readFailed(read, errorCode, httpStatus);
}

UMessageItem *URepairItem::messageFromEvent(const UTroubleshootingContainer::Event &event)
{
    // The runs see the event first, and the message is built from what they hand back. If they
    // then settle it, it is never appended to the conversation and the result is null.
    auto *message = new UMessageItem(m_runs->admit(event), this);
    if (m_runs->settles(message)) {
        message->deleteLater();
        return nullptr;
    }
    m_conversation->append(message);
    m_runs->recallFailures(message);
    return message;
}

void URepairItem::optimizeDns(int id, USuggestAnalyze *suggest)
{
    m_runs->optimizeDns(id, suggest);
}

void URepairItem::handleRemoteDownloadFinished(int id, URequireAnalyze *require, const QString &result)
{
    m_runs->remoteDownloadFinished(id, require, result);
}

UMessageItem *URepairItem::createMessage()
{
    return m_conversation->createMessage();
}

void URepairItem::sendingMessage(UMessageItem *messageItem)
{
    if (messageItem)
        emit sendMessage(messageItem);
}

void URepairItem::removeMessageItem(UMessageItem *messageItem)
{
    if (messageItem)
        m_conversation->remove(messageItem);
}
