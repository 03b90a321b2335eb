#include "urepairitem.h"

#include "ubandwidthqueue.h"
#include "uconversation.h"
#include "umessageitem.h"
#include "unetworktaskalignment.h"
#include "uraw.h"
#include "urepairstatusinfo.h"
#include "ureplyanalyze.h"
#include "urequireanalyze.h"
#include "urequirerunner.h"
#include "usuggestanalyze.h"
#include "usuggestrunner.h"

#include <QTimer>

namespace {

const QString ShortDateFormat = QStringLiteral("MM-dd");
const QString LongDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Only the service's own senders may ask the client to run tasks or change
// its settings; anything else could be the user's own comment replayed.
bool maySendTasks(int source)
{
    return source == UMessageItem::System || source == UMessageItem::CustomerService;
}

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
    // Whoever makes the item wires it up only once it exists: an answer
    // made at once, by a task that fails before it runs, would reach no one.
    // The events' requirements run from the event loop instead.
    m_runsPostponed = true;
    settingContent(record);
    QMetaObject::invokeMethod(this, &URepairItem::runPostponedRequires, Qt::QueuedConnection);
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
    m_taskAlignment = new UNetworkTaskAlignment(this);
    m_bandwidthQueue = new UBandwidthQueue(this);
    connect(m_bandwidthQueue, &UBandwidthQueue::measured, this, &URepairItem::handleBandwidthMeasured);
    connect(m_bandwidthQueue, &UBandwidthQueue::idle, this, &URepairItem::releaseIfIdle);
}

void URepairItem::startTimers()
{
    m_reloadTimer->start();
    m_clockTimer->start();
}

void URepairItem::retire()
{
    m_retired = true;
    m_reloadTimer->stop();
    m_clockTimer->stop();
    // Watch the answers still on their way; each one that goes may be the last.
    for (QObject *child : children()) {
        auto *message = qobject_cast<UMessageItem *>(child);
        if (message && !m_conversation->contains(message))
            connect(message, &QObject::destroyed, this, &URepairItem::releaseIfIdle,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    releaseIfIdle();
}

bool URepairItem::hasWaitingAutomaticMessage() const
{
    // A measurement's answer is made only when the measurement ends.
    if (m_runsPostponed || m_bandwidthQueue->isRunning())
        return true;
    for (QObject *child : children()) {
        auto *message = qobject_cast<UMessageItem *>(child);
        if (message && message->user() == UMessageItem::TestingTool
            && message->sendStatus() != UMessageItem::Success
            && !m_conversation->contains(message))
            return true;
    }
    return false;
}

void URepairItem::releaseIfIdle()
{
    if (m_retired && !hasWaitingAutomaticMessage())
        deleteLater();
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
    if (m_updateDateTime.daysTo(now) > 0)
        return m_updateDateTime.toString(ShortDateFormat);
    const qint64 seconds = m_updateDateTime.secsTo(now);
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
    m_statusCode = code;
    if (!URepairStatusInfo::isKnownStatus(code))
        return;
    m_status = URepairStatusInfo::statusText(code);
    emit statusChanged(m_status);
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
    if (!m_runsPostponed)
        runPendingRequires();
    m_conversation->merge();
}

void URepairItem::notePosting(UMessageItem *messageItem)
{
    m_conversation->notePost(messageItem);
}

UMessageItem *URepairItem::messageFromEvent(const UTroubleshootingContainer::Event &event)
{
    UTroubleshootingContainer::Event accepted = event;
    if (!maySendTasks(event.source)) {
        accepted.raw.remove(QStringLiteral("require"));
        accepted.raw.remove(QStringLiteral("suggest"));
    }
    m_taskAlignment->align(accepted.id, accepted.raw);

    auto *message = new UMessageItem(accepted, this);
    URaw *raw = message->raw();
    // The client's own answers come back as events: they settle what they
    // answer and are not shown.
    UReplyAnalyze *reply = raw->reply();
    if (!reply->suggest().isEmpty()) {
        applySuggestReply(reply);
        message->deleteLater();
        return nullptr;
    }
    if (!reply->require().isEmpty()) {
        applyRequireReply(reply);
        message->deleteLater();
        return nullptr;
    }
    if (!raw->message().isEmpty()) {
        message->deleteLater();
        return nullptr;
    }

    m_conversation->append(message);
    return message;
}

void URepairItem::runPendingRequires()
{
    const QVariantMap pending = m_taskAlignment->tasks();
    m_taskAlignment->clear();
    for (auto message = pending.cbegin(); message != pending.cend(); ++message) {
        const QVariantMap types = message.value().toMap();
        for (auto type = types.cbegin(); type != types.cend(); ++type)
            runPendingRequire(message.key().toInt(nullptr, 10), type.value());
    }
}

void URepairItem::runPostponedRequires()
{
    m_runsPostponed = false;
    runPendingRequires();
    releaseIfIdle();
}

void URepairItem::runPendingRequire(int messageId, const QVariant &targets)
{
    if (targets.type() != QVariant::Map)
        return;
    UMessageItem *message = m_conversation->requireMessageOf(messageId);
    if (!message)
        return;
    const QList<URequireAnalyze *> requires = message->raw()->requireItems();
    if (requires.isEmpty())
        return;

    const QVariantMap entries = targets.toMap();
    for (const QVariant &entry : entries) {
        // Each entry on its own: a field one entry lacks must not take the
        // value of the entry before it.
        URequireAnalyze pending;
        if (!pending.setMap(entry))
            continue;
        // The ticket page starts these when it shows them; the entries
        // after one are still ours.
        if (pending.foreground())
            continue;
        if (URequireAnalyze *held = waitingRequire(pending, requires))
            createOperatingMessage(messageId, held);
    }
}

URequireAnalyze *URepairItem::waitingRequire(const URequireAnalyze &pending,
                                             const QList<URequireAnalyze *> &requires)
{
    // Equal requirements are answered one each. An answer read back in this
    // very merge settles its requirement but leaves one without a target in
    // the register: that one is passed over, as is one whose answer failed.
    m_startedRequires.removeAll(QPointer<URequireAnalyze>());
    for (URequireAnalyze *candidate : requires) {
        if (candidate->isSame(pending) && candidate->operatingStatus() == URequireAnalyze::Sending
            && !m_startedRequires.contains(candidate))
            return candidate;
    }
    return nullptr;
}

void URepairItem::applyRequireReply(UReplyAnalyze *reply)
{
    if (reply->id().isEmpty() || reply->require().isEmpty())
        return;
    const int id = reply->id().toInt();
    const QVariantMap echo = reply->require();
    // The answer carries the requirement as the client wrote it, which
    // leaves out fields the sameness test needs: compare what was written.
    for (UMessageItem *message : m_conversation->requireMessages()) {
        if (message->id() != id)
            continue;
        for (URequireAnalyze *require : message->raw()->requireItems()) {
            if (require->isEchoedBy(echo)) {
                require->setOperatingStatus(URequireAnalyze::Success);
                return;
            }
        }
    }
}

void URepairItem::applySuggestReply(UReplyAnalyze *reply)
{
    if (reply->id().isEmpty() || reply->suggest().isEmpty())
        return;
    const int id = reply->id().toInt();
    USuggestAnalyze echo;
    echo.setMap(reply->suggest());
    const bool success = reply->result().value(QStringLiteral("result")).toString() == QLatin1String("Success");
    for (UMessageItem *message : m_conversation->suggestMessages()) {
        if (message->id() != id)
            continue;
        for (USuggestAnalyze *suggest : message->raw()->suggestItems()) {
            if (suggest->isSame(echo)) {
                suggest->setSettingStatus(success ? USuggestAnalyze::Success : USuggestAnalyze::Fail);
                m_conversation->settleSuggestMessage(message);
                return;
            }
        }
    }
}

bool URepairItem::markStarted(URequireAnalyze *require)
{
    m_startedRequires.removeAll(QPointer<URequireAnalyze>());
    if (m_startedRequires.contains(require))
        return false;
    m_startedRequires.append(require);
    return true;
}

void URepairItem::createOperatingMessage(int id, URequireAnalyze *requireAnalyze)
{
    // The ticket page starts a foreground requirement each time it shows it;
    // running it again would post a second answer.
    if (!requireAnalyze || !markStarted(requireAnalyze))
        return;
    requireAnalyze->setOperatingStatus(URequireAnalyze::Sending);
    if (requireAnalyze->requireType() == URequireType::Bandwidth) {
        requireAnalyze->setMessageId(id);
        m_bandwidthQueue->append(requireAnalyze);
        return;
    }
    // Remote support runs in its panel; other types have nothing to run.
    if (!URequireRunner::hasTask(requireAnalyze->requireType()))
        return;

    UMessageItem *answer =
        URequireRunner::createAnswer(id, requireAnalyze, URequireRunner::title(requireAnalyze), this);
    answer->setId(id);
    settleWithAnswer(requireAnalyze, answer, true);
    adoptAutomaticAnswer(answer);
    URequireRunner::start(requireAnalyze, answer, this);
}

void URepairItem::settleWithAnswer(URequireAnalyze *require, UMessageItem *answer, bool postedIsDone)
{
    connect(answer, &UMessageItem::sendStatusChanged, require, [require, answer, postedIsDone] {
        if (answer->sendStatus() == UMessageItem::Fail)
            require->setOperatingStatus(URequireAnalyze::Failed);
        else if (answer->sendStatus() == UMessageItem::Success && postedIsDone)
            require->setOperatingStatus(URequireAnalyze::Success);
    });
}

void URepairItem::handleBandwidthMeasured(URequireAnalyze *require, bool success)
{
    UMessageItem *answer = URequireRunner::createBandwidthAnswer(require, success, this);
    // A measurement counts as answered once the service shows it has it.
    settleWithAnswer(require, answer, false);
    adoptAutomaticAnswer(answer);
    sendingMessage(answer);
}

void URepairItem::handleRemoteDownloadFinished(int id, URequireAnalyze *require, const QString &result)
{
    if (!require)
        return;
    UMessageItem *answer = URequireRunner::createRemoteAnswer(id, require, result, this);
    settleWithAnswer(require, answer, false);
    adoptAutomaticAnswer(answer);
    sendingMessage(answer);
}

void URepairItem::optimizeDns(int id, USuggestAnalyze *suggest)
{
    if (!suggest)
        return;
    UMessageItem *answer = USuggestRunner::createAnswer(id, suggest, this);
    adoptAutomaticAnswer(answer);
    USuggestRunner::start(suggest, answer, this);
}

void URepairItem::adoptAutomaticAnswer(UMessageItem *answer)
{
    m_conversation->adoptAnswer(answer);
    // A dropped item goes once its last answer has been posted.
    connect(answer, &QObject::destroyed, this, &URepairItem::releaseIfIdle,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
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
