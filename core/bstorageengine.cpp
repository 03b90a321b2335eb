#include "bstorageengine.h"

#include <QSettings>

BStorageEngine::BStorageEngine(const QString &filePath, const QString &group, QObject *parent)
    : QObject(parent)
    , m_settings(new QSettings(filePath, QSettings::IniFormat, this))
{
    m_settings->setIniCodec("UTF-8");
    m_settings->beginGroup(group);
}

QVariant BStorageEngine::value(const QString &key)
{
    if (!m_settings->contains(key))
        m_settings->setValue(key, QVariant());
    return m_settings->value(key);
}

void BStorageEngine::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
}

void BStorageEngine::remove(const QString &key)
{
    m_settings->remove(key);
}

bool BStorageEngine::sync()
{
    m_settings->sync();
    return m_settings->status() != QSettings::AccessError;
}
