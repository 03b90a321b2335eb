#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include "utroubleshootingcontainer.h"

class UMessageItem;

// The conversation of one ticket: the messages it shows, in their order, and
// the shown ones whose payload asks the client for tasks or suggests
// settings. It sends every message it holds or adopts through sendRequested().
// The ticket item owns it; the messages are the item's children.
//
// Messages the service has numbered stand in the order of their numbers;
// those still without a number stand last, in the order they were made. The
// page hears of every change of that order: inserted() for a new message,
// moved() for one that stands elsewhere now, removed() for one that went.
class UConversation : public QObject
{
    Q_OBJECT

public:
    explicit UConversation(QObject *item);

    QList<UMessageItem *> messages() const { return m_messages; }
    // The list itself, for the item's QML list property.
    QList<UMessageItem *> *messageList() { return &m_messages; }
    QList<UMessageItem *> requireMessages() const { return m_requireMessages; }
    QList<UMessageItem *> suggestMessages() const { return m_suggestMessages; }
    bool contains(UMessageItem *message) const { return m_messages.contains(message); }
    // The shown message with requirements that has this id, or null.
    UMessageItem *requireMessageOf(int id) const;

    // The events not held yet: each held message takes away at most one
    // event with its id.
    QList<UTroubleshootingContainer::Event>
    newEvents(const QList<UTroubleshootingContainer::Event> &events) const;
    // A post of the message goes out now: from here on its copy may come
    // back among the events.
    void notePost(UMessageItem *message);
    // Our posts whose copies are among the events take their numbers and
    // count as posted, so that none is sent again. Returns the events
    // still to merge: all but the copies of shown messages (the copy of an
    // automatic answer still settles what it answers).
    QList<UTroubleshootingContainer::Event> claimPosts(const QList<UTroubleshootingContainer::Event> &events);
    // Shows a message made from an event; merge() orders and announces it.
    void append(UMessageItem *message);
    // Orders the conversation and announces what changed.
    void merge();
    // A new message of the user at the end of the conversation.
    UMessageItem *createMessage();
    void remove(UMessageItem *message);
    // A suggestion the service has seen answered: its message no longer waits.
    void settleSuggestMessage(UMessageItem *message);
    // An automatic answer is sent like a shown message but not shown.
    void adoptAnswer(UMessageItem *answer);

    // A read of the ticket or of its events goes to the service now; the
    // number names it when it comes back. Of the two calls below, the first
    // for a read counts.
    int beginRead();
    // The read came back, and its events were merged: a failed post that it
    // did not claim may go again, if asked to.
    void readSucceeded(int read);
    // The read failed: a post waiting for it to go again fails once more.
    void readFailed(int read, int errorCode, int httpStatus);

signals:
    void inserted(int index, UMessageItem *message);
    void moved(int index, UMessageItem *message);
    void removed(UMessageItem *message);
    void sendRequested(UMessageItem *message);
    // A post waits for a read that began after it failed.
    void readWanted();

private:
    // A post that may still come back as an event: not one of the events
    // seen before it went out.
    struct Post
    {
        QPointer<UMessageItem> message;
        QSet<int> seenBefore;
        // The reads begun when its last post failed; -1 once a read begun
        // after that came back without its copy, or while none failed.
        int failedAfterRead = -1;
        // It asked to go again while failedAfterRead still held.
        bool resendWanted = false;
    };

    void hold(UMessageItem *message);
    Post *postOf(const UMessageItem *message);
    // A post that failed goes again only once a read begun after the
    // failure shows that the service did not keep it after all.
    void requestSend(UMessageItem *message);
    void release(const QObject *message);
    // A message of ours got its number: an event shown with that number is
    // the same comment, and the order may change.
    void renumbered(UMessageItem *message);
    void sort();
    // Tells the page how the list it shows becomes the conversation.
    void announce();
    static bool isCopyOf(UMessageItem *message, const UTroubleshootingContainer::Event &event);

    QList<UMessageItem *> m_messages;
    // The order the page was last told.
    QList<UMessageItem *> m_shown;
    QList<UMessageItem *> m_requireMessages;
    QList<UMessageItem *> m_suggestMessages;
    QList<Post> m_posts;
    QSet<int> m_seenEvents;
    int m_readsBegun = 0;
    QSet<int> m_readsUnderWay;
};
