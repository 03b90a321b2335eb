#pragma once

#include <QObject>

// Copies and removes files on a worker thread of its own, so that the GUI
// thread never waits on the disk. Requests go in as the signals copy() and
// remove(), emitted on any thread; each ends with one result signal, emitted
// on the worker thread.
class UFileProcess : public QObject
{
    Q_OBJECT

public:
    // The process-wide worker, created on first use with its thread; both
    // end when the application object is destroyed.
    static UFileProcess *instance();

    // The calling user's private folder below the temporary folder.
    static QString privateTempFolder();

signals:
    void copy(const QString &originPath, const QString &destPath);
    void remove(const QString &filePath);

    void copyError();
    void copySuccess();
    void removeError();
    void removeSuccess();

public slots:
    // The copy ends up readable and executable by its owner alone, in a
    // folder only the owner can enter.
    void handleCopy(const QString &originPath, const QString &destPath);
    void handleRemove(const QString &filePath);

private:
    UFileProcess() = default;
    static bool makePrivateFolder(const QString &path);
    static void shutDown();
};
