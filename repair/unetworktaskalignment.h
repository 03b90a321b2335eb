#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "utroubleshootingcontainer.h"

// Register of the requirements that a ticket's events asked for and that no
// answer has named yet: message id (decimal text) -> type -> target -> the
// requirement element as received.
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
    QVariantMap m_tasks;
};
