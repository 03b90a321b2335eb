#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "utroubleshootingcontainer.h"

// Register of the requirements that a ticket's events asked for and that no
// answer has named yet: message id (decimal text) -> type -> target -> the
// requirement element as received. A second requirement of one type and
// target waits under "target#2", a third under "target#3", and so on.
class UNetworkTaskAlignment : public QObject
{
    Q_OBJECT

public:
    explicit UNetworkTaskAlignment(QObject *parent = nullptr);

    // Registers the "require" list of a payload under the message id, then
    // removes the requirement that its "reply" names.
    void align(const UTroubleshootingContainer::Event &event);
    void align(int id, const QVariantMap &raw);

    QVariantMap tasks() const { return m_tasks; }
    void clear();

    void addRequires(int id, const QVariantList &requires);
    void removeReplied(const QVariantMap &reply);
    // The member that tells requirements of one type apart, as text.
    static QString targetOf(const QVariantMap &element);

private:
    // The slot an answer to this requirement empties; null when none.
    static QString repliedSlot(const QVariantMap &targets, const QString &target, const QVariantMap &require);

    QVariantMap m_tasks;
};
