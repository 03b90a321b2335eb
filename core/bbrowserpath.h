#pragma once

#include <QObject>
#include <QString>

// Where the program keeps its per-user files. Created on first use; GUI
// thread only.
class BBrowserPath : public QObject
{
    Q_OBJECT

public:
    static BBrowserPath *instance();

    // "HELVANE" in the per-user local data folder, whatever the executable
    // is called; made owner-only.
    QString dataPath() const { return m_dataPath; }
    QString applicationFolderName() const { return m_applicationFolderName; }
    QString maintenanceToolName() const { return m_maintenanceToolName; }
    QString organisationName() const { return m_organisationName; }
    QString executableFolder() const { return m_executableFolder; }
    QString executableName() const { return m_executableName; }

    // Creates the folder when it does not exist.
    static bool makePath(const QString &path);
    // Creates the folder (and missing parents) when it does not exist and
    // makes it owner-only. False, and left as it is, when it is a link, not
    // a folder, or another user's.
    static bool makePrivateFolder(const QString &path);

private:
    BBrowserPath();
    QString findDataPath() const;

    const QString m_applicationFolderName;
    const QString m_maintenanceToolName;
    const QString m_organisationName;
    QString m_executableFolder;
    QString m_executableName;
    QString m_dataPath;
};
