#pragma once

#include <QList>
#include <QObject>

#include "utroubleshootingcontainer.h"

class UMessageItem;

// The conversation of one ticket: the messages it shows, in their order, and
// the shown ones whose payload asks the client for tasks or suggests
// settings. It sends every message it holds or adopts through sendRequested().
// The ticket item owns it; the messages are the item's children.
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
    // Shows a message made from an event; merge() orders and announces it.
    void append(UMessageItem *message);
    // Orders the conversation and announces the added messages where they
    // now stand.
    void merge(const QList<UMessageItem *> &added);
    // A new message of the user at the end of the conversation.
    UMessageItem *createMessage();
    void remove(UMessageItem *message);
    // A suggestion the service has seen answered: its message no longer waits.
    void settleSuggestMessage(UMessageItem *message);
    // An automatic answer is sent like a shown message but not shown.
    void adoptAnswer(UMessageItem *answer);

signals:
    void inserted(int index, UMessageItem *message);
    void sendRequested(UMessageItem *message);

private:
    void hold(UMessageItem *message);
    void release(const QObject *message);
    void sort();
    static bool comesAfter(const UMessageItem *a, const UMessageItem *b);

    QList<UMessageItem *> m_messages;
    QList<UMessageItem *> m_requireMessages;
    QList<UMessageItem *> m_suggestMessages;
};
