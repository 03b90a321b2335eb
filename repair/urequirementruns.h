#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "utroubleshootingcontainer.h"

class UBandwidthQueue;
class UConversation;
class UMessageItem;
class UNetworkTaskAlignment;
class URemoteSupportRun;
class UReplyAnalyze;
class URequireAnalyze;
class USuggestAnalyze;

// The life of what a ticket's service asks of this machine, from the event
// that asks to the service's copy of the answer: the requirements still
// waiting for an answer, which of them were started, when each one starts,
// the bandwidth measurements one after the other, the automatic answers and
// how their copies settle what they answer. The ticket item owns it; the
// answers are the item's children, so that posting them finds their ticket.
class URequirementRuns : public QObject
{
    Q_OBJECT

public:
    URequirementRuns(UConversation *conversation, QObject *item);

    // Only the service's own senders may ask for tasks or settings: the
    // event as it is taken, without them for any other sender. Its
    // requirements are registered until an answer names them.
    UTroubleshootingContainer::Event admit(const UTroubleshootingContainer::Event &event);
    // Whether the message is the copy of one of the client's own automatic
    // answers, which is not shown; its echo settles what it answers.
    bool settles(UMessageItem *message);
    // A shown message's requirements whose answer failed for good before,
    // also in an earlier run of the program, have failed: none runs again.
    void recallFailures(UMessageItem *message);
    // The ticket whose requirements these are, for what the store keeps.
    void setTicketId(const QString &ticketId);
    // Starts the background requirements registered since the last call.
    void runPending();
    // Runs nothing until the event loop is back, so that the item's maker can
    // connect to it first: an answer made at once, by a task that fails before
    // it runs, would reach no one.
    void holdUntilEventLoop();

    // The ticket page shows the ticket anew: each requirement row it makes
    // from now on is the first of its requirement in this opening.
    Q_INVOKABLE void pageOpened();
    // The page made the requirement's row. Returns whether its panel runs it
    // (remote support, which runs anew in each opening of the ticket while
    // it is unanswered); other foreground requirements start here, once. A
    // row made again in the same opening, scrolled back into sight, starts
    // nothing.
    Q_INVOKABLE bool rowShown(URequireAnalyze *require);
    // The remote-support run of the requirement, made at the first call: it
    // outlives the panels that show it, and posts what it reports.
    Q_INVOKABLE URemoteSupportRun *remoteRun(URequireAnalyze *require);
    // Starts the requirement's task, once in the ticket's life, unless it
    // was answered or its answer failed. Bandwidth measurements wait for
    // their turn. False when nothing started.
    bool start(URequireAnalyze *require);
    // Sets the suggested DNS servers and posts the outcome.
    void optimizeDns(int messageId, USuggestAnalyze *suggest);
    // Posts what the remote-support panel reported of its download.
    void remoteDownloadFinished(int messageId, URequireAnalyze *require, const QString &result);
    // An automatic answer, a child of the item, is posted like a shown
    // message but not shown, also again after a failed post.
    void adoptAnswer(UMessageItem *answer);

    // Whether an automatic answer still waits to be posted or, for a
    // bandwidth measurement or a remote-support download, to be made.
    bool hasWaitingAnswer() const;
    // The ticket left the list: retired() follows as soon as no answer waits.
    void retire();

    // Whether a requirement starts when the page shows its row rather than
    // when it arrives.
    static bool startsWithRow(const URequireAnalyze &require);

signals:
    // After retire(), nothing waits any more: the ticket may go.
    void retired();
    // A remote-support run captured the program's window: the picture's
    // path, or "" when none was taken.
    void remoteScreenShotTaken(const QString &path);

private:
    void runPending(int messageId, const QVariantMap &targets);
    void applyRequireReply(UReplyAnalyze *reply);
    void applySuggestReply(UReplyAnalyze *reply);
    void run(int messageId, URequireAnalyze *require);
    // The message whose requirement this is; -1 for none of this ticket.
    int messageIdOf(URequireAnalyze *require) const;
    // The first requirement of the list equal to the pending one that was
    // neither started nor settled; null when there is none.
    URequireAnalyze *waitingRequire(const URequireAnalyze &pending, const QList<URequireAnalyze *> &requires);
    // A failed answer leaves its requirement failed; a posted one settles it
    // when postedIsDone. Its task has ended once it is sent.
    void settleWithAnswer(URequireAnalyze *require, UMessageItem *answer, bool postedIsDone);
    void handleBandwidthMeasured(URequireAnalyze *require, bool success);
    void rememberFailure(URequireAnalyze *require);
    void releaseIfIdle();

    UConversation *m_conversation;
    UNetworkTaskAlignment *m_pending;
    UBandwidthQueue *m_bandwidthQueue;
    QList<QPointer<URequireAnalyze>> m_started;
    // Requirements whose row was made in this opening of the ticket.
    QList<QPointer<URequireAnalyze>> m_shown;
    QHash<const URequireAnalyze *, URemoteSupportRun *> m_remoteRuns;
    QList<QPointer<UMessageItem>> m_answers;
    QString m_ticketId;
    bool m_held = false;
    bool m_retired = false;
};
