#pragma once

#include <QObject>
#include <QVariant>

class QSettings;

// Reads and writes one group of the store's INI file. Writes reach the file
// at sync() or when the engine is destroyed.
class BStorageEngine : public QObject
{
    Q_OBJECT

public:
    BStorageEngine(const QString &filePath, const QString &group, QObject *parent = nullptr);

    // A key the group lacks is first written with an invalid value, so the
    // file then holds it as "@Invalid()".
    QVariant value(const QString &key);
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes the changes to the file now; false when they could not be
    // written (a full disk, a folder that cannot be written).
    bool sync();

private:
    QSettings *m_settings;
};
