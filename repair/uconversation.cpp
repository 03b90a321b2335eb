#include "uconversation.h"

#include "umessageitem.h"
#include "uraw.h"

#include <QHash>

UConversation::UConversation(QObject *item)
    : QObject(item)
{
}

UMessageItem *UConversation::requireMessageOf(int id) const
{
    for (UMessageItem *message : m_requireMessages) {
        if (message->id() == id)
            return message;
    }
    return nullptr;
}

QList<UTroubleshootingContainer::Event>
UConversation::newEvents(const QList<UTroubleshootingContainer::Event> &events) const
{
    // Each held message takes away the first event left with its id: per
    // id, as many of the first events as messages hold it.
    QHash<int, int> held;
    held.reserve(m_messages.size());
    for (const UMessageItem *message : m_messages)
        ++held[message->id()];
    QList<UTroubleshootingContainer::Event> unheld;
    for (const UTroubleshootingContainer::Event &event : events) {
        const auto count = held.find(event.id);
        if (count != held.end() && count.value() > 0)
            --count.value();
        else
            unheld << event;
    }
    return unheld;
}

void UConversation::append(UMessageItem *message)
{
    if (!message->raw()->suggestItems().isEmpty())
        m_suggestMessages << message;
    if (!message->raw()->requireItems().isEmpty())
        m_requireMessages << message;
    hold(message);
}

void UConversation::merge(const QList<UMessageItem *> &added)
{
    sort();
    if (added.isEmpty())
        return;
    QHash<const UMessageItem *, int> position;
    position.reserve(m_messages.size());
    for (int i = 0; i < m_messages.size(); ++i)
        position.insert(m_messages.at(i), i);
    for (UMessageItem *message : added)
        emit inserted(position.value(message, -1), message);
}

UMessageItem *UConversation::createMessage()
{
    auto *message = new UMessageItem(parent());
    hold(message);
    emit inserted(m_messages.size() - 1, message);
    return message;
}

void UConversation::remove(UMessageItem *message)
{
    m_messages.removeOne(message);
    message->deleteLater();
}

void UConversation::settleSuggestMessage(UMessageItem *message)
{
    m_suggestMessages.removeOne(message);
}

void UConversation::adoptAnswer(UMessageItem *answer)
{
    connect(answer, &UMessageItem::send, this, [this, answer] { emit sendRequested(answer); });
}

void UConversation::hold(UMessageItem *message)
{
    adoptAnswer(message);
    connect(message, &QObject::destroyed, this, &UConversation::release);
    m_messages << message;
}

void UConversation::release(const QObject *message)
{
    // The object is no longer a message by now: compare addresses only.
    for (QList<UMessageItem *> *list : {&m_messages, &m_requireMessages, &m_suggestMessages}) {
        for (int i = 0; i < list->size(); ++i) {
            if (list->at(i) == message) {
                list->removeAt(i);
                break;
            }
        }
    }
}

bool UConversation::comesAfter(const UMessageItem *a, const UMessageItem *b)
{
    if (a->id() == -1 || b->id() == -1)
        return b->time() < a->time();
    return a->id() > b->id() || b->time() < a->time();
}

void UConversation::sort()
{
    // A bubble sort on purpose: the test is not a strict weak ordering (ids
    // and times may disagree), so the result depends on which pairs meet,
    // and a library sort would be undefined with it. A pass without a swap
    // leaves every later pass without one: the order is final there.
    for (int limit = m_messages.size() - 1; limit >= 1; --limit) {
        bool swapped = false;
        for (int i = 0; i < limit; ++i) {
            if (comesAfter(m_messages.at(i), m_messages.at(i + 1))) {
                m_messages.swapItemsAt(i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            return;
    }
}
