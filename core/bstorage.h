#pragma once

#include <QObject>
#include <QString>

#include <memory>

class BStorageEngine;
class UTokenProtector;

// The per-user store "storage.ini" in the data folder, with the key that
// protects the access tokens beside it. Process-wide, GUI thread.
class BStorage : public QObject
{
    Q_OBJECT

public:
    static BStorage *instance();
    ~BStorage() override;

    // A new engine opened at the group, or null for an empty group name;
    // the caller releases it with deleteLater().
    BStorageEngine *engine(const QString &group);
    UTokenProtector *tokenProtector() const { return m_tokenProtector.get(); }
    QString filePath() const { return m_filePath; }

private:
    explicit BStorage(QObject *parent);

    const QString m_filePath;
    const std::unique_ptr<UTokenProtector> m_tokenProtector;
};
