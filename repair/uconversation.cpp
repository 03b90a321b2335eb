#include "uconversation.h"

#include "ujsonpaser.h"
#include "umessageitem.h"
#include "uraw.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// A payload as it reads once it has been posted: every scalar as text.
QVariant postedForm(const QVariant &value)
{
    if (value.type() == QVariant::Map) {
        QVariantMap map = value.toMap();
        for (auto member = map.begin(); member != map.end(); ++member)
            member.value() = postedForm(member.value());
        return map;
    }
    if (value.type() == QVariant::List || value.type() == QVariant::StringList) {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = postedForm(element);
        return list;
    }
    return UJsonPaser::toText(value);
}

bool isNumbered(const UMessageItem *message)
{
    return message->id() >= 0;
}

// Its post has succeeded: its copy is known by its number.
bool isPosted(const UMessageItem *message)
{
    return message->sendStatus() == UMessageItem::Success;
}

// Numbered messages by their numbers, then those still without one.
bool standsBefore(const UMessageItem *a, const UMessageItem *b)
{
    if (isNumbered(a) != isNumbered(b))
        return isNumbered(a);
    return isNumbered(a) && a->id() < b->id();
}

} // namespace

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

void UConversation::notePost(UMessageItem *message)
{
    if (!message || isPosted(message))
        return;
    for (const Post &post : qAsConst(m_posts)) {
        if (post.message == message)
            return;
    }
    // Later posts of the same message keep what the first one saw: a copy
    // of the first may have come in between.
    Post post{message, m_seenEvents};
    for (const UMessageItem *held : qAsConst(m_messages))
        post.seenBefore.insert(held->id());
    m_posts << post;
}

QList<UTroubleshootingContainer::Event>
UConversation::claimPosts(const QList<UTroubleshootingContainer::Event> &events)
{
    m_posts.erase(std::remove_if(m_posts.begin(), m_posts.end(),
                                 [](const Post &post) { return !post.message || isPosted(post.message); }),
                  m_posts.end());
    QList<UTroubleshootingContainer::Event> left;
    for (const UTroubleshootingContainer::Event &event : events) {
        m_seenEvents.insert(event.id);
        // The first post, in the order they went out, that this event can be
        // the copy of.
        UMessageItem *claimant = nullptr;
        for (int i = 0; i < m_posts.size(); ++i) {
            const Post &post = m_posts.at(i);
            if (!post.seenBefore.contains(event.id) && isCopyOf(post.message, event)) {
                claimant = post.message;
                m_posts.removeAt(i);
                break;
            }
        }
        if (!claimant) {
            left << event;
            continue;
        }
        if (!m_messages.contains(claimant))
            left << event;
        // As if its post had answered: the message is not sent again.
        claimant->handleSendSuccess(event.id);
    }
    return left;
}

bool UConversation::isCopyOf(UMessageItem *message, const UTroubleshootingContainer::Event &event)
{
    // Never by time: the service's clock is not ours.
    if (event.source != message->user() || event.message != message->message()
        || event.attachmentAddresses.isEmpty() != message->attachments().isEmpty())
        return false;
    // An automatic answer says what it says in its payload alone.
    if (message->user() == UMessageItem::TestingTool)
        return postedForm(message->raw()->toMap().value(QStringLiteral("raw"))) == postedForm(event.raw);
    return true;
}

void UConversation::append(UMessageItem *message)
{
    if (!message->raw()->suggestItems().isEmpty())
        m_suggestMessages << message;
    if (!message->raw()->requireItems().isEmpty())
        m_requireMessages << message;
    hold(message);
}

void UConversation::merge()
{
    sort();
    announce();
}

UMessageItem *UConversation::createMessage()
{
    // Without a number it stands last: where it is added.
    auto *message = new UMessageItem(parent());
    hold(message);
    announce();
    return message;
}

void UConversation::remove(UMessageItem *message)
{
    // The page has taken its row away itself.
    m_messages.removeOne(message);
    m_shown.removeOne(message);
    message->deleteLater();
}

void UConversation::settleSuggestMessage(UMessageItem *message)
{
    m_suggestMessages.removeOne(message);
}

void UConversation::adoptAnswer(UMessageItem *answer)
{
    connect(answer, &UMessageItem::send, this, [this, answer] { requestSend(answer); });
    connect(answer, &UMessageItem::sendFailed, this, [this, answer] {
        if (Post *post = postOf(answer))
            post->failedAfterRead = m_readsBegun;
    });
}

UConversation::Post *UConversation::postOf(const UMessageItem *message)
{
    for (Post &post : m_posts) {
        if (post.message == message)
            return &post;
    }
    return nullptr;
}

void UConversation::requestSend(UMessageItem *message)
{
    // The failed post may have reached the service all the same; only a
    // read that began after it failed can tell.
    Post *post = postOf(message);
    if (!post || post->failedAfterRead < 0) {
        emit sendRequested(message);
        return;
    }
    post->resendWanted = true;
    const int failedAfterRead = post->failedAfterRead;
    // The user sees the resend under way.
    message->setSendStatus(UMessageItem::Sending);
    const bool readComing = std::any_of(m_readsUnderWay.cbegin(), m_readsUnderWay.cend(),
                                        [failedAfterRead](int read) { return read > failedAfterRead; });
    if (!readComing)
        emit readWanted();
}

int UConversation::beginRead()
{
    m_readsUnderWay.insert(++m_readsBegun);
    return m_readsBegun;
}

void UConversation::readSucceeded(int read)
{
    if (!m_readsUnderWay.remove(read))
        return;
    QList<UMessageItem *> resends;
    for (Post &post : m_posts) {
        // A post this read claimed has its number by now.
        if (!post.message || isPosted(post.message) || post.failedAfterRead < 0 || read <= post.failedAfterRead)
            continue;
        post.failedAfterRead = -1;
        if (std::exchange(post.resendWanted, false))
            resends << post.message;
    }
    for (UMessageItem *message : qAsConst(resends))
        emit sendRequested(message);
}

void UConversation::readFailed(int read, int errorCode, int httpStatus)
{
    // Told once: a read that failed also finishes.
    if (!m_readsUnderWay.remove(read))
        return;
    QList<QPointer<UMessageItem>> failed;
    for (Post &post : m_posts) {
        if (post.message && post.resendWanted && post.failedAfterRead >= 0 && read > post.failedAfterRead) {
            post.resendWanted = false;
            failed << post.message;
        }
    }
    // As if the post had failed again: an automatic answer tries later.
    for (const QPointer<UMessageItem> &message : qAsConst(failed)) {
        if (message)
            message->handleSendFail(errorCode, httpStatus);
    }
}

void UConversation::hold(UMessageItem *message)
{
    adoptAnswer(message);
    connect(message, &QObject::destroyed, this, &UConversation::release);
    connect(message, &UMessageItem::idChanged, this, [this, message] { renumbered(message); });
    m_messages << message;
}

void UConversation::release(const QObject *message)
{
    // The object is no longer a message by now: compare addresses only.
    for (QList<UMessageItem *> *list : {&m_messages, &m_shown, &m_requireMessages, &m_suggestMessages}) {
        for (int i = 0; i < list->size(); ++i) {
            if (list->at(i) == message) {
                list->removeAt(i);
                break;
            }
        }
    }
}

void UConversation::renumbered(UMessageItem *message)
{
    // The service's copy of our comment, shown before our post's answer
    // came, is the same comment: one of them goes.
    const auto copy = std::find_if(m_messages.cbegin(), m_messages.cend(), [message](const UMessageItem *other) {
        return other != message && other->isFromEvent() && other->id() == message->id();
    });
    if (copy != m_messages.cend()) {
        UMessageItem *other = *copy;
        disconnect(other, nullptr, this, nullptr);
        release(other);
        emit removed(other);
        other->deleteLater();
    }
    merge();
}

void UConversation::sort()
{
    // Stable: messages with one number, and those without, keep their order.
    if (!std::is_sorted(m_messages.cbegin(), m_messages.cend(), standsBefore))
        std::stable_sort(m_messages.begin(), m_messages.end(), standsBefore);
}

void UConversation::announce()
{
    if (m_shown == m_messages)
        return;
    // Front to back, each step makes one more place of the page's list
    // right: a new message goes in there, a shown one moves up to it.
    struct Change
    {
        bool added;
        int index;
        UMessageItem *message;
    };
    QList<Change> changes;
    const QSet<UMessageItem *> shown(m_shown.cbegin(), m_shown.cend());
    QList<UMessageItem *> page = m_shown;
    for (int i = 0; i < m_messages.size(); ++i) {
        UMessageItem *message = m_messages.at(i);
        if (i < page.size() && page.at(i) == message)
            continue;
        if (shown.contains(message)) {
            page.move(page.indexOf(message, i), i);
            changes.append({false, i, message});
        } else {
            page.insert(i, message);
            changes.append({true, i, message});
        }
    }
    m_shown = m_messages;
    for (const Change &change : qAsConst(changes)) {
        if (change.added)
            emit inserted(change.index, change.message);
        else
            emit moved(change.index, change.message);
    }
}
