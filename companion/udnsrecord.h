#pragma once

#include <QJsonObject>
#include <QStringList>

// The DNS settings the tool replaced, kept by root in one file so that going
// back to automatic servers puts back what was there before the first
// change. One entry per adapter, kept only while the adapter has none: a
// later change never overwrites what came before it.
class UDnsRecord
{
public:
    // The record of the installed tool.
    UDnsRecord();
    explicit UDnsRecord(const QString &path);

    // The folder the record lives in, root's alone.
    QString folder() const;
    // Reads the file; a missing or unreadable one is an empty record.
    void load();
    bool isEmpty() const;
    QStringList adapters() const;
    bool contains(const QString &adapter) const;
    // What made the adapter when it was recorded; empty in an entry of a
    // version that did not keep it.
    QString kind(const QString &adapter) const;
    // The DNS service that gave the settings, and the settings.
    QString service(const QString &adapter) const;
    QJsonObject settings(const QString &adapter) const;

    // Keeps the settings unless the adapter has an entry already.
    void keep(const QString &adapter, uint index, const QString &kind, const QString &service,
              const QJsonObject &settings);
    void forget(const QString &adapter);
    // Writes the record where root alone may read or change it; an empty
    // record removes the file.
    bool save() const;
    // Makes the folder, root's alone, if it is not there.
    bool makeFolder() const;

private:
    QJsonObject entry(const QString &adapter) const;

    QString m_path;
    QJsonObject m_adapters;
};
