/*
 * Stores three texts and announces a change only when a value differs from the one held, after it
 * has been stored.
 */
#include "urepairstatus.h"

URepairStatus::URepairStatus(QObject *parent)
    : QObject(parent)
{
}

URepairStatus::URepairStatus(const QString &name, const QString &origin,
                             const QString &modified, QObject *parent)
    : QObject(parent)
{
    // Going through the setters does no harm here: no one can be connected to the new object yet.
    setName(name);
    setOrigin(origin);
    setModified(modified);
}

void URepairStatus::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged(m_name);
}

void URepairStatus::setOrigin(const QString &origin)
{
    if (m_origin == origin)
        return;
    m_origin = origin;
    emit originChanged(m_origin);
}

void URepairStatus::setModified(const QString &modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(m_modified);
}
