/*
 * Drives the UFileProcess singleton through its copy and remove signals and checks both the
 * reported result and what is left on disk. The helpers clear m_results, emit a request and run
 * the event loop until one of the slots connected in initTestCase() has added a name. The work
 * happens on another thread, so without a running loop no result would arrive. Each test and data
 * row starts without the private folder, because cleanup() removes it after the one before.
 */
#include "ufileprocess.h"

#include <QAtomicPointer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Origin = QStringLiteral(":/parvela");

mode_t mode(const QString &path)
{
    struct stat status;
    // lstat() does not follow links, so a link reports its own mode and not its target's. The mask
    // drops the file type bits, and 0 for a failed call matches none of the modes expected below.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The worker with the program's resources: the file it copies in real use
// is the companion tool at the resource root.
class TestUFileProcess : public QObject
{
    Q_OBJECT

private:
    QStringList m_results;
    // Written on the worker thread and read on the test's, hence the atomic pointer with release
    // and acquire.
    QAtomicPointer<QThread> m_resultThread;
    QTemporaryDir m_base;

    // The private folder, as the program would have it, below a fresh base.
    QString folder() const { return m_base.filePath(QStringLiteral("helvane-") + QString::number(geteuid())); }
    QString destination() const { return folder() + QStringLiteral("/parvela"); }

    // Emits one request and returns the names of the results received, joined by commas. Should
    // success and error both have arrived, the text is "copySuccess,copyError" and matches neither
    // expected name. Clearing the list first keeps an earlier result from ending the wait at once.
    QString copy(const QString &origin, const QString &dest)
    {
        m_results.clear();
        emit UFileProcess::instance()->copy(origin, dest);
        if (!QTest::qWaitFor([this] { return !m_results.isEmpty(); }, 30000))
            return QStringLiteral("no result");
        return m_results.join(QLatin1Char(','));
    }

    QString remove(const QString &path)
    {
        m_results.clear();
        emit UFileProcess::instance()->remove(path);
        if (!QTest::qWaitFor([this] { return !m_results.isEmpty(); }, 30000))
            return QStringLiteral("no result");
        return m_results.join(QLatin1Char(','));
    }

private slots:
    void initTestCase()
    {
        UFileProcess *process = UFileProcess::instance();
        QCOMPARE(UFileProcess::instance(), process);
        // The different thread is what makes the connections to this object below queued ones.
        QVERIFY(process->thread() != QThread::currentThread());
        // Results arrive here queued, as they do in the window.
        connect(process, &UFileProcess::copySuccess, this, [this] { m_results << "copySuccess"; });
        connect(process, &UFileProcess::copyError, this, [this] { m_results << "copyError"; });
        connect(process, &UFileProcess::removeSuccess, this, [this] { m_results << "removeSuccess"; });
        connect(process, &UFileProcess::removeError, this, [this] { m_results << "removeError"; });
        // The direct connection runs the lambda in whichever thread emits the signal. An automatic
        // one would always run it in the thread the worker object lives in, so the check in
        // firstCopy() would prove nothing.
        connect(process, &UFileProcess::copySuccess, process,
                [this] { m_resultThread.storeRelease(QThread::currentThread()); }, Qt::DirectConnection);
    }

    void cleanup() { QDir(folder()).removeRecursively(); }

    void privateTempFolder()
    {
        QCOMPARE(UFileProcess::privateTempFolder(),
                 QDir::tempPath() + QStringLiteral("/helvane-") + QString::number(geteuid()));
    }

    void firstCopy()
    {
        // The folder does not exist yet, so the copy has to create it as well.
        QCOMPARE(copy(Origin, destination()), QStringLiteral("copySuccess"));
        QCOMPARE(contents(destination()), contents(Origin));
        // Only the owner may read and run the copy, and nobody has write permission. The folder
        // keeps 0700, since its owner must still add and remove entries.
        QCOMPARE(mode(destination()), mode_t(0500));
        QCOMPARE(mode(folder()), mode_t(0700));
        // The copy ran on the worker thread.
        QCOMPARE(m_resultThread.loadAcquire(), UFileProcess::instance()->thread());
    }

    void looseFolderTightened()
    {
        QVERIFY(QDir().mkpath(folder()));
        // An explicit chmod() sets 0777 whatever the umask is; the mode mkpath() gives depends on
        // it.
        QVERIFY(::chmod(QFile::encodeName(folder()).constData(), 0777) == 0);
        QCOMPARE(copy(Origin, destination()), QStringLiteral("copySuccess"));
        QCOMPARE(mode(folder()), mode_t(0700));
    }

    void copyRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("a copy already there") << "existing";
        QTest::newRow("no origin") << "no origin";
        QTest::newRow("empty origin") << "empty origin";
        QTest::newRow("empty destination") << "empty destination";
        QTest::newRow("folder is a link") << "link";
        QTest::newRow("folder of another user") << "other user";
    }

    void copyRefused()
    {
        QFETCH(QString, situation);
        QString origin = Origin;
        QString dest = destination();
        QTemporaryDir elsewhere;
        if (situation == QLatin1String("existing")) {
            // This first copy succeeds and stays in place, so that the request after the branches
            // is the one refused.
            QCOMPARE(copy(Origin, dest), QStringLiteral("copySuccess"));
        } else if (situation == QLatin1String("no origin")) {
            origin = QStringLiteral(":/no-such-file");
        } else if (situation == QLatin1String("empty origin")) {
            origin.clear();
        } else if (situation == QLatin1String("empty destination")) {
            dest.clear();
        } else if (situation == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere.path(), folder()));
        } else {
            // Only root may give a folder away, so the row is skipped for other users. The id just
            // has to differ from the tester's own.
            if (geteuid() != 0)
                QSKIP("handing a folder to another user needs root");
            QVERIFY(QDir().mkpath(folder()));
            QVERIFY(::chown(QFile::encodeName(folder()).constData(), 65534, 65534) == 0);
        }
        QCOMPARE(copy(origin, dest), QStringLiteral("copyError"));
        // Limited to these two rows because "existing" rightly leaves its first copy at the
        // destination.
        if (situation == QLatin1String("link") || situation == QLatin1String("other user"))
            QVERIFY(!QFile::exists(dest));
        // In the link row this shows that nothing was written through the link into its target.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        // Takes away the link itself before cleanup() would walk through it. On a real folder the
        // call fails and leaves the removal to cleanup().
        QFile::remove(folder());
    }

    void removeReadOnlyCopy()
    {
        QCOMPARE(copy(Origin, destination()), QStringLiteral("copySuccess"));
        // The copy has no write permission, but on Unix deleting a file depends on the permissions
        // of its folder.
        QCOMPARE(remove(destination()), QStringLiteral("removeSuccess"));
        QVERIFY(!QFile::exists(destination()));
        // Replacing it: the next copy goes through.
        QCOMPARE(copy(Origin, destination()), QStringLiteral("copySuccess"));
    }

    void removeFails_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("nothing there") << "nothing";
        QTest::newRow("empty path") << "empty";
        QTest::newRow("a folder in the way") << "folder";
    }

    void removeFails()
    {
        QFETCH(QString, situation);
        // Row "nothing" uses this path as it is: no copy was made in this row and cleanup()
        // cleared the former ones.
        QString path = destination();
        if (situation == QLatin1String("empty"))
            path.clear();
        if (situation == QLatin1String("folder")) {
            // Not removable by anyone, root included.
            QVERIFY(QDir().mkpath(destination() + QStringLiteral("/inside")));
        }
        QCOMPARE(remove(path), QStringLiteral("removeError"));
    }
};

QTEST_GUILESS_MAIN(TestUFileProcess)
#include "tst_ufileprocess.moc"
