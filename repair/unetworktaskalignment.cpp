/*
 * Works out which requirements of a ticket are still unanswered by replaying its events. A
 * requirement is entered in m_tasks under event id, type and target, and a reply takes out the one
 * it answers. Events must therefore come in order, the asking one before its reply. Levels left
 * empty by a reply are removed, so an event whose requirements are all answered disappears from
 * the map.
 */
#include "unetworktaskalignment.h"

#include "ujsonpaser.h"
#include "urequireanalyze.h"
#include "urequiretype.h"

#include <QUrl>

UNetworkTaskAlignment::UNetworkTaskAlignment(QObject *parent)
    : QObject(parent)
{
}

void UNetworkTaskAlignment::align(const UTroubleshootingContainer::Event &event)
{
    align(event.id, event.raw);
}

void UNetworkTaskAlignment::align(int id, const QVariantMap &raw)
{
    if (raw.isEmpty())
        return;
    // Requirements are entered before the reply is looked at, so a payload with both can settle
    // one of its own.
    if (raw.contains(QStringLiteral("require")))
        addRequires(id, raw.value(QStringLiteral("require")).toList());
    if (raw.contains(QStringLiteral("reply")))
        removeReplied(raw.value(QStringLiteral("reply")).toMap());
}

void UNetworkTaskAlignment::clear()
{
    m_tasks.clear();
}

void UNetworkTaskAlignment::addRequires(int id, const QVariantList &requires)
{
    if (id < 0 || requires.isEmpty())
        return;

    QVariantMap types;
    for (const QVariant &value : requires) {
        if (!value.canConvert<QVariantMap>())
            continue;
        const QVariantMap element = value.toMap();
        if (!element.contains(QStringLiteral("type")))
            continue;
        const QString type = UJsonPaser::toText(element.value(QStringLiteral("type")));
        QVariantMap targets = types.value(type).toMap();
        // Each requirement waits for its own answer, also beside another
        // of its type and target; a later one sorts after an earlier one.
        const QString target = targetOf(element);
        // Three requirements of one type for example.org get the slots "example.org",
        // "example.org#2" and "example.org#3".
        QString slot = target;
        for (int n = 2; targets.contains(slot); ++n)
            slot = target + QLatin1Char('#') + QString::number(n);
        targets.insert(slot, element);
        types.insert(type, targets);
    }
    // This replaces all that was held for the id: aligning the same event again reopens its
    // answered requirements until their replies are aligned again too.
    m_tasks.insert(QString::number(id), types);
}

void UNetworkTaskAlignment::removeReplied(const QVariantMap &reply)
{
    if (reply.isEmpty() || !reply.contains(QStringLiteral("id"))
        || !reply.contains(QStringLiteral("require")))
        return;

    // The reply names the event that asked, not its own; as text, the id matches the key
    // addRequires() made with QString::number().
    const QString id = UJsonPaser::toText(reply.value(QStringLiteral("id")));
    const QVariantMap require = reply.value(QStringLiteral("require")).toMap();
    if (id.isEmpty() || require.isEmpty() || !m_tasks.contains(id))
        return;

    const QString type = UJsonPaser::toText(require.value(QStringLiteral("type")));
    const QString target = targetOf(require);
    if (type.isEmpty() || target.isEmpty())
        return;

    // Each level is a copy taken out of a QVariant, so a change counts only once it is inserted
    // back, from the inside out.
    QVariantMap types = m_tasks.value(id).toMap();
    if (!types.contains(type))
        return;
    QVariantMap targets = types.value(type).toMap();
    const QString slot = repliedSlot(targets, target, require);
    if (slot.isNull())
        return;
    targets.remove(slot);
    if (targets.isEmpty())
        types.remove(type);
    else
        types.insert(type, targets);
    if (types.isEmpty())
        m_tasks.remove(id);
    else
        m_tasks.insert(id, types);
}

QString UNetworkTaskAlignment::repliedSlot(const QVariantMap &targets, const QString &target,
                                           const QVariantMap &require)
{
    // The requirement the answer was written for, else the first one of
    // that target.
    QString first;
    for (auto slot = targets.cbegin(); slot != targets.cend(); ++slot) {
        const QVariantMap element = slot.value().toMap();
        // The target is worked out from the element, because the slot's key may carry a suffix
        // such as "#2".
        if (targetOf(element) != target)
            continue;
        URequireAnalyze held;
        // An exact echo wins even behind an earlier slot: if the reply echoes the second of two
        // requirements for one target, the second goes and the first keeps waiting.
        if (held.setMap(element) && held.isEchoedBy(require))
            return slot.key();
        if (first.isNull())
            first = slot.key();
    }
    // Null when no slot has the target; the caller then removes nothing.
    return first;
}

QString UNetworkTaskAlignment::targetOf(const QVariantMap &element)
{
    const QString key = URequireType::targetKey(
        URequireType::fromText(UJsonPaser::toText(element.value(QStringLiteral("type")))));
    if (key.isEmpty())
        return QString();
    const QString target = UJsonPaser::toText(element.value(key));
    // The client's answer writes an address back in QUrl's display form,
    // which decodes what the service had percent-encoded.
    if (key == QLatin1String("url"))
        return QUrl(target).toString();
    return target;
}
