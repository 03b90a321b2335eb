#pragma once

#include <QMap>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

class QSettings;

// Reads and writes one group of the store's INI file. Reading writes
// nothing. Instances of the program side by side share the file: every
// write reads the file again and changes it under the lock file
// "<file>.lock", and the new content takes the file's place whole.
class BStorageEngine : public QObject
{
    Q_OBJECT

public:
    BStorageEngine(const QString &filePath, const QString &group, QObject *parent = nullptr);
    // Writes what is left unwritten.
    ~BStorageEngine() override;

    // The value the file holds, or one set here and not yet written; an
    // invalid value when the group lacks the key.
    QVariant value(const QString &key) const;
    // Kept until sync() or the engine goes.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Writes the changes into the file's latest content; false when they
    // could not be written (a full disk, a folder that cannot be written).
    // Written or not, they are dropped: the caller keeps what must be
    // written again.
    bool sync();
    // A read-modify-write: runs change with value() reading the file's
    // latest content, while no other instance writes, and writes what it
    // set before another may. False as for sync().
    bool update(const std::function<void()> &change);

private:
    // No value stands for a removal.
    using Changes = QMap<QString, std::optional<QVariant>>;

    // A name for the file that this process uses once.
    QString writingPath() const;
    // Puts the changes into the settings and writes them.
    bool write(QSettings &settings) const;

    const QString m_filePath;
    const QString m_group;
    // The file as it was when the engine was made, or, in update(), as it
    // is now.
    QSettings *m_settings;
    Changes m_changes;
};
