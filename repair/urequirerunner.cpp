/*
 * Turns a ticket's requirement into a running diagnostic task and into the answer that carries its
 * output back. The requirement's type picks a row of a table, which holds the function that titles
 * the answer and the one that starts the task. A caller makes the answer with createAnswer(),
 * connects to its send() and only then calls start(), because some paths emit send() before
 * start() returns. Output lines reach the answer through signals, and the end of the task emits
 * send(). Runners, probes and answers delete themselves through deleteLater() after their last
 * signal.
 */
#include "urequirerunner.h"

#include "ufetchprocess.h"
#include "umessageitem.h"
#include "umgconnectiontsource.h"
#include "unslookupprocess.h"
#include "upingprocess.h"
#include "ureplyanalyze.h"
#include "urequireanalyze.h"
#include "utracerouteprocess.h"

#include <QPointer>

#include <iterator>
#include <memory>

namespace {

QString failureText(UCommandProcess::CommandProcessError code)
{
    // Only this code has a text of its own; every other one is reported as a failure to start,
    // since a run that did start never gets here.
    if (code == UCommandProcess::InvalidParameter)
        return URequireRunner::tr("The detection was not run: its parameters are not valid");
    return URequireRunner::tr("The detection was not run: the tool could not be started");
}

// Says why a run gave nothing to go by: a result is never empty, and a tool
// that failed says how.
void explainRun(const UCommandProcess *runner, bool wroteOutput, UMessageItem *answer)
{
    // Output with exit status 0 speaks for itself. Output with status 1 gets the error lines and
    // "exited with status 1"; no output with status 0 still gets two lines, so the answer has
    // content.
    if (wroteOutput && !runner->crashed() && runner->exitCode() == 0)
        return;
    for (const QString &line : runner->errorLines())
        answer->appendOperatingInfo(line);
    if (!wroteOutput)
        answer->appendOperatingInfo(URequireRunner::tr("The tool wrote nothing on its standard output"));
    // The exit status is given only for a tool that ended normally; after a crash it would tell
    // nothing.
    answer->appendOperatingInfo(runner->crashed()
                                    ? URequireRunner::tr("The tool ended abnormally")
                                    : URequireRunner::tr("The tool exited with status %1").arg(runner->exitCode()));
}

// A runner that fails before it runs reports fail() without finished(); the
// answer is then sent with the failure, so that every requirement is
// answered exactly once.
void connectRunner(UCommandProcess *runner, UMessageItem *answer)
{
    // The fail() handler below lives as long as the runner, not the answer, so it needs a pointer
    // that turns null when the answer is deleted first.
    QPointer<UMessageItem> target(answer);
    // Both flags are shared by handlers that run long after this function has returned, so they
    // can't be locals.
    auto started = std::make_shared<bool>(false);
    auto wroteOutput = std::make_shared<bool>(false);
    QObject::connect(runner, &UCommandProcess::readyRead, answer, [answer, wroteOutput](const QString &line) {
        *wroteOutput = true;
        answer->appendOperatingInfo(line);
    });
    // With the answer as context, Qt drops this connection when the answer is deleted. The
    // explanation goes in before send(), after all output gathered so far.
    QObject::connect(runner, &UCommandProcess::finished, answer, [runner, answer, wroteOutput] {
        explainRun(runner, *wroteOutput, answer);
        emit answer->send();
    });
    QObject::connect(runner, &UCommandProcess::finished, runner, &QObject::deleteLater);
    QObject::connect(runner, &UCommandProcess::started, runner, [started] { *started = true; });
    QObject::connect(runner, &UCommandProcess::fail, runner,
                     [runner, target, started](UCommandProcess::CommandProcessError code) {
                         // A run that started ends with finished() whatever its outcome.
                         if (*started)
                             return;
                         // Cuts every remaining connection of the runner, so that a later
                         // finished() can't send the answer a second time.
                         runner->disconnect();
                         // Deferred, because the runner is still emitting fail() at this point. It
                         // comes before the target check, so the runner is freed even when its
                         // answer is gone.
                         runner->deleteLater();
                         if (!target)
                             return;
                         target->appendOperatingInfo(failureText(code));
                         emit target->send();
                     });
    // Must stay last: start() may report fail() at once, and a handler connected afterwards would
    // miss it.
    runner->start();
}

QString typeAndName(const URequireAnalyze &require)
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the type text is not
    // replaced by the name.
    return QStringLiteral("%1 %2").arg(require.type(), require.name());
}

QString websiteTitle(const URequireAnalyze &require)
{
    return URequireRunner::tr("Detection %1 website connection").arg(require.domainName());
}

QString connectionSourceTitle(const URequireAnalyze &require)
{
    return URequireRunner::tr("%1 detect connection source").arg(require.domainName());
}

void fetchPage(const URequireAnalyze &require, UMessageItem *answer, QObject *item)
{
    // Without a domain the fetch would start nothing and end never.
    if (require.domainName().isEmpty()) {
        answer->appendOperatingInfo(failureText(UCommandProcess::InvalidParameter));
        // Sent while start() is still running, so the poster must already be connected to the
        // answer.
        emit answer->send();
        return;
    }
    // It starts fetching as soon as it is built; the answer comes later.
    auto *fetch = new UFetchProcess(require.domainName(), item);
    QObject::connect(fetch, &UFetchProcess::result, answer, &UMessageItem::appendOperatingInfo);
    QObject::connect(fetch, &UFetchProcess::finished, answer, &UMessageItem::send);
    QObject::connect(fetch, &UFetchProcess::finished, fetch, &QObject::deleteLater);
}

void probeSource(const URequireAnalyze &require, UMessageItem *answer, QObject *item)
{
    // The probe is given the full URL, while the title names only the domain. Its signals are
    // connected before startDetect(), so no early result is lost.
    auto *probe = new UMGConnectiontSource(require.url().toString(), item);
    QObject::connect(probe, &UMGConnectiontSource::detectResult, answer, &UMessageItem::appendOperatingInfo);
    QObject::connect(probe, &UMGConnectiontSource::finished, answer, &UMessageItem::send);
    QObject::connect(probe, &UMGConnectiontSource::finished, probe, &QObject::deleteLater);
    probe->startDetect();
}

void ping(const URequireAnalyze &require, UMessageItem *answer, QObject *item)
{
    connectRunner(new UPingProcess(require.ip(), require.count(), item), answer);
}

void trace(const URequireAnalyze &require, UMessageItem *answer, QObject *item)
{
    connectRunner(new UTraceRouteProcess(require.ip(), item), answer);
}

void lookUp(const URequireAnalyze &require, UMessageItem *answer, QObject *item)
{
    connectRunner(new UNslookupProcess(require.domainName(), QString(), item), answer);
}

// Answered at once, so that the engineer learns it will not come.
void refuseUnknown(const URequireAnalyze &require, UMessageItem *answer, QObject *)
{
    answer->appendOperatingInfo(URequireRunner::tr("This client cannot run requirements of type %1")
                                    .arg(require.type()));
    emit answer->send();
}

// What the client does for each type as soon as a requirement arrives: how
// its answer is titled and how its task starts. Bandwidth measurements wait
// in the ticket's queue and remote support runs in its panel, so they start
// nothing here; a type this client does not know is answered as such.
struct Task
{
    URequireType::Type type;
    // Set in every row, also where start is null, since title() calls it unchecked.
    QString (*title)(const URequireAnalyze &require);
    // Null means that nothing starts here; hasTask() and start() both test for it.
    void (*start)(const URequireAnalyze &require, UMessageItem *answer, QObject *item);
};

// The Unknown row must stay last, because taskOf() falls back to the last row. A type without a
// row of its own is therefore refused with an answer rather than left unanswered.
const Task Tasks[] = {
    {URequireType::Ping, typeAndName, ping},
    {URequireType::Trace, typeAndName, trace},
    {URequireType::Nslookup, typeAndName, lookUp},
    {URequireType::FetchIpl, websiteTitle, fetchPage},
    {URequireType::MgConnectSource, connectionSourceTitle, probeSource},
    {URequireType::Bandwidth, typeAndName, nullptr},
    {URequireType::Remote, typeAndName, nullptr},
    {URequireType::Unknown, typeAndName, refuseUnknown},
};

const Task &taskOf(URequireType::Type type)
{
    for (const Task &task : Tasks) {
        if (task.type == type)
            return task;
    }
    return Tasks[std::size(Tasks) - 1];
}

} // namespace

UMessageItem *URequireRunner::createAnswer(int messageId, const URequireAnalyze *require, const QString &title,
                                           QObject *parent)
{
    auto *answer = new UMessageItem(parent);
    answer->setUser(UMessageItem::TestingTool);
    // The first change of the send status ends the answer's life, so holders need a guarded
    // pointer. Deletion waits for the event loop, which lets the other handlers of that signal
    // finish.
    QObject::connect(answer, &UMessageItem::sendStatusChanged, answer, &QObject::deleteLater);
    UReplyAnalyze *reply = answer->raw()->reply();
    // The id goes out as text: message 42 becomes "42".
    reply->setId(QString::number(messageId));
    reply->setMessage(title);
    // Without a requirement the answer names only the message.
    if (require)
        reply->setRequire(require->toMap());
    return answer;
}

UMessageItem *URequireRunner::createBandwidthAnswer(const URequireAnalyze *require, bool success,
                                                    QObject *parent)
{
    // arg() applies to the translated text alone, before the name is joined to it, so a percent
    // sign in the name stays as it is.
    const QString title = success
        ? require->name() + tr(" detect speed is finished")
        : require->name() + tr(" detect speed failed, please check detect url : %1 ").arg(require->file());
    // The message id comes from the requirement itself, which therefore must not be null here,
    // unlike in createRemoteAnswer().
    UMessageItem *answer = createAnswer(require->messageId(), require, title, parent);
    answer->raw()->reply()->setResult(require->speedTestResult());
    return answer;
}

UMessageItem *URequireRunner::createRemoteAnswer(int messageId, const URequireAnalyze *require,
                                                 const QString &result, QObject *parent)
{
    UMessageItem *answer = createAnswer(messageId, require, tr("Downloading remote is finished"), parent);
    answer->raw()->reply()->setResult(result);
    return answer;
}

QString URequireRunner::title(const URequireAnalyze *require)
{
    // The requirement is used unchecked and must not be null.
    return taskOf(require->requireType()).title(*require);
}

bool URequireRunner::hasTask(URequireType::Type type)
{
    return taskOf(type).start != nullptr;
}

bool URequireRunner::start(const URequireAnalyze *require, UMessageItem *answer, QObject *owner)
{
    // On false the answer is neither changed nor sent, and it stays the caller's to deal with.
    if (!require || !answer)
        return false;
    const Task &task = taskOf(require->requireType());
    if (!task.start)
        return false;
    // The answer may already have been sent when this returns, as for an unknown type, so true
    // does not mean that a task is still running.
    task.start(*require, answer, owner);
    return true;
}
