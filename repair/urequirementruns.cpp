/*
 * Runs the tasks that a conversation's messages ask for and sees their answers through. admit()
 * files tasks in a register, and runPending() empties it, matching each entry to a waiting
 * requirement of its message; foreground requirements start from rowShown() instead. run() queues
 * bandwidth measurements and starts other tasks with an answer made beforehand, while remote
 * support has a run object of its own. Answers that come back through settles() mark what they
 * answer. m_started prevents a second start, and retired() is held back while hasWaitingAnswer()
 * finds work open.
 */
#include "urequirementruns.h"

#include "ubandwidthqueue.h"
#include "uconversation.h"
#include "ufailedanswers.h"
#include "umessageitem.h"
#include "unetworktaskalignment.h"
#include "uraw.h"
#include "uremotesupportrun.h"
#include "ureplyanalyze.h"
#include "urequireanalyze.h"
#include "urequirerunner.h"
#include "usuggestanalyze.h"
#include "usuggestrunner.h"

#include <QQmlEngine>

namespace {

bool maySendTasks(int source)
{
    return source == UMessageItem::System || source == UMessageItem::CustomerService;
}

} // namespace

// The item is the parent of this object, and parent() later passes it to the functions that create
// answers.
URequirementRuns::URequirementRuns(UConversation *conversation, QObject *item)
    : QObject(item)
    , m_conversation(conversation)
    , m_pending(new UNetworkTaskAlignment(this))
    , m_bandwidthQueue(new UBandwidthQueue(this))
{
    connect(m_bandwidthQueue, &UBandwidthQueue::measured, this, &URequirementRuns::handleBandwidthMeasured);
    // A running queue holds back retired(), so the check has to be made again when the queue comes
    // to rest.
    connect(m_bandwidthQueue, &UBandwidthQueue::idle, this, &URequirementRuns::releaseIfIdle);
}

UTroubleshootingContainer::Event URequirementRuns::admit(const UTroubleshootingContainer::Event &event)
{
    // Anything but the service's own senders could be the user's own
    // comment replayed.
    UTroubleshootingContainer::Event accepted = event;
    if (!maySendTasks(event.source)) {
        accepted.raw.remove(QStringLiteral("require"));
        accepted.raw.remove(QStringLiteral("suggest"));
    }
    // Filed only after the removal above, so a task from another sender never enters the register.
    // The caller has to go on with the returned copy, as the event passed in still carries the
    // task.
    m_pending->align(accepted.id, accepted.raw);
    return accepted;
}

// A suggestion is looked at first, so a reply that carries both kinds is applied as a suggestion
// only. The result is true even when no requirement or suggestion matched the reply.
bool URequirementRuns::settles(UMessageItem *message)
{
    URaw *raw = message->raw();
    UReplyAnalyze *reply = raw->reply();
    if (!reply->suggest().isEmpty()) {
        applySuggestReply(reply);
        return true;
    }
    if (!reply->require().isEmpty()) {
        applyRequireReply(reply);
        return true;
    }
    // The copy of another automatic message, such as a window capture.
    return !raw->message().isEmpty();
}

void URequirementRuns::setTicketId(const QString &ticketId)
{
    m_ticketId = ticketId;
}

// The position in the message is part of the key, which keeps equal requirements of one message
// apart; rememberFailure() stores the same position. Only a waiting requirement is changed, so one
// already answered stays answered. The ticket id must be set before this is called.
void URequirementRuns::recallFailures(UMessageItem *message)
{
    const QList<URequireAnalyze *> requires = message->raw()->requireItems();
    for (int index = 0; index < requires.size(); ++index) {
        URequireAnalyze *require = requires.at(index);
        if (require->operatingStatus() == URequireAnalyze::Sending
            && UFailedAnswers::contains(m_ticketId, message->id(), index, *require))
            require->setOperatingStatus(URequireAnalyze::Failed);
    }
}

void URequirementRuns::rememberFailure(URequireAnalyze *require)
{
    const int messageId = messageIdOf(require);
    UMessageItem *message = m_conversation->requireMessageOf(messageId);
    // Without a ticket id there is nothing to file the failure under, so it then lasts only as
    // long as the requirement object.
    if (message && !m_ticketId.isEmpty())
        UFailedAnswers::remember(m_ticketId, messageId, message->raw()->requireItems().indexOf(require), *require);
}

// Lets everything admitted before control returns to the event loop gather in the register and
// start in one go. The call is bound to this object and is dropped if the object is destroyed
// first.
void URequirementRuns::holdUntilEventLoop()
{
    m_held = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lifted first, because runPending() returns at once while the hold is on. The release
            // check comes last, since a retire() during the hold could not go through.
            m_held = false;
            runPending();
            releaseIfIdle();
        },
        Qt::QueuedConnection);
}

void URequirementRuns::runPending()
{
    if (m_held)
        return;
    // message id -> type -> target -> requirement element
    const QVariantMap pending = m_pending->tasks();
    // Cleared before anything runs, so a nested call cannot start the same entries again and tasks
    // filed meanwhile are kept. The local copy is unaffected.
    m_pending->clear();
    // An entry {"12": {type: {target: element}}} leads to runPending(12, {target: element}).
    for (auto message = pending.cbegin(); message != pending.cend(); ++message) {
        const QVariantMap types = message.value().toMap();
        for (const QVariant &targets : types) {
            if (targets.type() == QVariant::Map)
                runPending(message.key().toInt(nullptr, 10), targets.toMap());
        }
    }
}

void URequirementRuns::runPending(int messageId, const QVariantMap &targets)
{
    UMessageItem *message = m_conversation->requireMessageOf(messageId);
    if (!message)
        return;
    const QList<URequireAnalyze *> requires = message->raw()->requireItems();
    for (const QVariant &entry : targets) {
        // Each entry on its own: a field one entry lacks must not take the
        // value of the entry before it.
        URequireAnalyze pending;
        // The parsed entry serves only for comparison. What runs is the message's own object,
        // because its status and running flag are what others observe. Foreground entries are
        // passed over here and wait for their row.
        if (!pending.setMap(entry) || startsWithRow(pending))
            continue;
        if (URequireAnalyze *held = waitingRequire(pending, requires))
            run(messageId, held);
    }
}

bool URequirementRuns::startsWithRow(const URequireAnalyze &require)
{
    return require.foreground();
}

URequireAnalyze *URequirementRuns::waitingRequire(const URequireAnalyze &pending,
                                                  const QList<URequireAnalyze *> &requires)
{
    // Equal requirements are answered one each. An answer read back in this
    // very merge settles its requirement but leaves one without a target in
    // the register: that one is passed over, as is one whose answer failed.
    m_started.removeAll(QPointer<URequireAnalyze>());
    // With three equal candidates, the first answered and the second started, the third is
    // returned. Two equal entries get different objects because run() adds the first to m_started
    // before the second is looked up.
    for (URequireAnalyze *candidate : requires) {
        if (candidate->isSame(pending) && candidate->operatingStatus() == URequireAnalyze::Sending
            && !m_started.contains(candidate))
            return candidate;
    }
    return nullptr;
}

// Lets the next rowShown() of a waiting remote requirement return true again. Other tasks are not
// repeated, as start() still finds them in m_started.
void URequirementRuns::pageOpened()
{
    m_shown.clear();
}

// Returns true only for a remote requirement seen for the first time since pageOpened(), and does
// not start it. Any other waiting foreground requirement is started here and gives false.
bool URequirementRuns::rowShown(URequireAnalyze *require)
{
    if (!require || !startsWithRow(*require) || require->operatingStatus() != URequireAnalyze::Sending)
        return false;
    m_shown.removeAll(QPointer<URequireAnalyze>());
    if (m_shown.contains(require))
        return false;
    m_shown.append(require);
    if (require->requireType() == URequireType::Remote)
        return true;
    start(require);
    return false;
}

// Creates the run on first request and returns the same one afterwards, so progress survives
// repeated calls.
URemoteSupportRun *URequirementRuns::remoteRun(URequireAnalyze *require)
{
    if (!require)
        return nullptr;
    if (URemoteSupportRun *run = m_remoteRuns.value(require))
        return run;
    auto *run = new URemoteSupportRun(this);
    // Handed to QML, which must not take it for its own.
    QQmlEngine::setObjectOwnership(run, QQmlEngine::CppOwnership);
    m_remoteRuns.insert(require, run);
    // The map is keyed by plain pointer, so the entry must go with the requirement; otherwise a
    // new one at the same address would be given the old run. deleteLater() keeps the run alive
    // until the current call has finished.
    connect(require, &QObject::destroyed, this, [this, require] {
        if (URemoteSupportRun *gone = m_remoteRuns.take(require))
            gone->deleteLater();
    });
    connect(run, &URemoteSupportRun::downloadFinished, require, [this, require](const QString &result) {
        // Set before the answer is posted, unlike for other tasks. If posting then fails,
        // settleWithAnswer() turns the status to Failed.
        require->setOperatingStatus(URequireAnalyze::Success);
        const int messageId = messageIdOf(require);
        if (messageId >= 0)
            remoteDownloadFinished(messageId, require, result);
    });
    connect(run, &URemoteSupportRun::teamviewerScreenShotFinished, this, &URequirementRuns::remoteScreenShotTaken);
    // After the step under way: a finished download's answer is made first.
    connect(run, &URemoteSupportRun::phaseChanged, this, &URequirementRuns::releaseIfIdle, Qt::QueuedConnection);
    return run;
}

bool URequirementRuns::start(URequireAnalyze *require)
{
    const int messageId = messageIdOf(require);
    // A null requirement yields -1 and stops at the first test, before it is dereferenced.
    if (messageId < 0 || require->operatingStatus() != URequireAnalyze::Sending)
        return false;
    m_started.removeAll(QPointer<URequireAnalyze>());
    if (m_started.contains(require))
        return false;
    run(messageId, require);
    return true;
}

// Compares pointers, not content, so of several equal requirements exactly the given object is
// found. -1 means that it is null or in no message of the conversation.
int URequirementRuns::messageIdOf(URequireAnalyze *require) const
{
    if (!require)
        return -1;
    for (UMessageItem *message : m_conversation->requireMessages()) {
        if (message->raw()->requireItems().contains(require))
            return message->id();
    }
    return -1;
}

void URequirementRuns::run(int messageId, URequireAnalyze *require)
{
    // Recorded before any of the branches, so a requirement waiting in the queue, or one without a
    // task here, counts as started too.
    m_started.append(require);
    if (require->requireType() == URequireType::Bandwidth) {
        require->setMessageId(messageId);
        // The queue may hold the requirement back for a while, so it shows as running only once
        // its own measurement begins.
        connect(require, &URequireAnalyze::downloadSpeedTestStarted, require,
                [require] { require->setRunning(true); });
        m_bandwidthQueue->append(require);
        return;
    }
    // Remote support runs in its panel.
    if (!URequireRunner::hasTask(require->requireType()))
        return;

    UMessageItem *answer =
        URequireRunner::createAnswer(messageId, require, URequireRunner::title(require), parent());
    answer->setId(messageId);
    // The connections, and the running flag below, must be in place before the task starts. If the
    // task sent its answer within start(), a flag set afterwards would stay on for a finished
    // task.
    settleWithAnswer(require, answer, true);
    adoptAnswer(answer);
    require->setRunning(true);
    URequireRunner::start(require, answer, this);
}

// send marks the end of the work, so the running flag falls whether or not posting succeeds. With
// postedIsDone a successful post settles the requirement; without it the status stays until
// applyRequireReply() sees the echo. A failed post counts as Failed either way and is remembered.
// The requirement is the context, so its destruction ends both connections.
void URequirementRuns::settleWithAnswer(URequireAnalyze *require, UMessageItem *answer, bool postedIsDone)
{
    connect(answer, &UMessageItem::send, require, [require] { require->setRunning(false); });
    connect(answer, &UMessageItem::sendStatusChanged, require, [this, require, answer, postedIsDone] {
        if (answer->sendStatus() == UMessageItem::Fail) {
            require->setOperatingStatus(URequireAnalyze::Failed);
            rememberFailure(require);
        } else if (answer->sendStatus() == UMessageItem::Success && postedIsDone) {
            require->setOperatingStatus(URequireAnalyze::Success);
        }
    });
}

// Called for failed measurements as well, so these are answered too. send comes last, once the
// status connections exist and the conversation has the answer.
void URequirementRuns::handleBandwidthMeasured(URequireAnalyze *require, bool success)
{
    UMessageItem *answer = URequireRunner::createBandwidthAnswer(require, success, parent());
    // A measurement counts as answered once the service shows it has it.
    settleWithAnswer(require, answer, false);
    adoptAnswer(answer);
    emit answer->send();
}

void URequirementRuns::remoteDownloadFinished(int messageId, URequireAnalyze *require, const QString &result)
{
    if (!require)
        return;
    UMessageItem *answer = URequireRunner::createRemoteAnswer(messageId, require, result, parent());
    settleWithAnswer(require, answer, false);
    adoptAnswer(answer);
    emit answer->send();
}

// The requested flag is set before the work begins, so a second request for the same suggestion
// does nothing. Its outcome is set by applySuggestReply() when the answer is read back.
void URequirementRuns::optimizeDns(int messageId, USuggestAnalyze *suggest)
{
    if (!suggest || suggest->requested())
        return;
    suggest->setRequested();
    UMessageItem *answer = USuggestRunner::createAnswer(messageId, suggest, parent());
    adoptAnswer(answer);
    USuggestRunner::start(suggest, answer, this);
}

void URequirementRuns::adoptAnswer(UMessageItem *answer)
{
    m_conversation->adoptAnswer(answer);
    // Kept as QPointer, so an answer deleted elsewhere becomes null and is removed at the next
    // check.
    m_answers.append(answer);
    // A retired ticket goes once its last answer has been posted.
    connect(answer, &QObject::destroyed, this, &URequirementRuns::releaseIfIdle, Qt::QueuedConnection);
}

// The reply's id names the message that asked. A match becomes Success whatever its status was, so
// an answer that the service does have overrides an earlier Failed.
void URequirementRuns::applyRequireReply(UReplyAnalyze *reply)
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

void URequirementRuns::applySuggestReply(UReplyAnalyze *reply)
{
    if (reply->id().isEmpty() || reply->suggest().isEmpty())
        return;
    const int id = reply->id().toInt();
    USuggestAnalyze echo;
    echo.setMap(reply->suggest());
    // UReplyAnalyze stores a plain result text under an inner "result" key, hence the lookup. The
    // comparison is exact: any text other than "Success" counts as a failure.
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

bool URequirementRuns::hasWaitingAnswer() const
{
    // A measurement's answer is made only when the measurement ends.
    if (m_held || m_bandwidthQueue->isRunning())
        return true;
    // A download under way goes on, and its result is posted.
    for (const URemoteSupportRun *run : m_remoteRuns) {
        if (run->phase() == URemoteSupportRun::Downloading)
            return true;
    }
    for (const QPointer<UMessageItem> &answer : m_answers) {
        // An answer whose posting failed still counts while its object exists; a deleted one does
        // not.
        if (answer && answer->sendStatus() != UMessageItem::Success)
            return true;
    }
    return false;
}

// May emit retired() before it returns when nothing is open. Otherwise the request stays noted,
// and a later call of releaseIfIdle() completes it.
void URequirementRuns::retire()
{
    m_retired = true;
    releaseIfIdle();
}

// Reached from the end of the hold, the idle queue, a phase change of a remote run and the
// destruction of an answer. Each can remove the last obstacle, and before retire() the call merely
// drops null pointers.
void URequirementRuns::releaseIfIdle()
{
    m_answers.removeAll(QPointer<UMessageItem>());
    if (m_retired && !hasWaitingAnswer()) {
        // Once: the ticket goes with it.
        m_retired = false;
        emit retired();
    }
}
