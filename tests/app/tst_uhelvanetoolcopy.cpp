/*
 * Builds real UHelvane windows in a temporary folder and checks what becomes of the tool's copy at
 * start-up. init() gives each case its own TMPDIR and XDG_RUNTIME_DIR and sets the tool path to a
 * marker value. The case then prepares the destination, builds a window and lets the event loop
 * run until the tool path or the recorded signals show the outcome. The signals of the shared
 * UFileProcess object collect in m_results in order of arrival, so a case can compare the whole
 * sequence.
 */
#include "udnsprocess.h"
#include "ufileprocess.h"
#include "uhelvane.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so a missing copy differs from a tool that has
// content.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t mode(const QString &path)
{
    struct stat status;
    // lstat() does not follow links, so a symbolic link in the copy's place would show its own
    // mode. The mask drops the file type bits; a failed call gives 0, which matches neither 0500
    // nor 0700.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

// The window's copy of the companion tool at start-up. Each case has a
// temporary folder of its own, which also keeps its single-instance
// channel apart from any other run.
class TestUHelvaneToolCopy : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    QStringList m_results;

    QString destination() const { return UFileProcess::privateTempFolder() + QStringLiteral("/parvela"); }

    int count(const QString &result) const { return m_results.count(result); }

private slots:
    void initTestCase()
    {
        // Connected once for the whole run because the object is shared: connecting in init()
        // would record each signal once more with every further case.
        UFileProcess *files = UFileProcess::instance();
        connect(files, &UFileProcess::copySuccess, this, [this] { m_results << "copySuccess"; });
        connect(files, &UFileProcess::copyError, this, [this] { m_results << "copyError"; });
        connect(files, &UFileProcess::removeSuccess, this, [this] { m_results << "removeSuccess"; });
        connect(files, &UFileProcess::removeError, this, [this] { m_results << "removeError"; });
    }

    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
        // Each case's window is a first instance of its own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_temp->path()));
        m_results.clear();
        // A case that expects no copy checks that this marker is still there at the end.
        UDnsProcess::setToolPath(QStringLiteral("unset"));
    }

    void cleanup()
    {
        // Done before TMPDIR is unset, so the path is worked out in the same environment as during
        // the case.
        QDir(UFileProcess::privateTempFolder()).removeRecursively();
        qunsetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        m_temp.reset();
    }

    void firstStart()
    {
        UHelvane window;
        QVERIFY(!window.isSecondaryInstance());
        QTRY_COMPARE_WITH_TIMEOUT(UDnsProcess::toolPath(), destination(), 30000);
        QCOMPARE(m_results, QStringList{"copySuccess"});
        QCOMPARE(contents(destination()), contents(UDnsProcess::toolResourcePath()));
        QCOMPARE(mode(destination()), mode_t(0500));
        QCOMPARE(mode(UFileProcess::privateTempFolder()), mode_t(0700));
    }

    void olderCopyReplaced()
    {
        QVERIFY(QDir().mkpath(UFileProcess::privateTempFolder()));
        QFile old(destination());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older tool");
        old.close();
        // Leaves the old file at 0500, the mode firstStart() expects of a finished copy, so the
        // replacement has to deal with a file without write permission.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::ExeOwner));

        UHelvane window;
        QTRY_COMPARE_WITH_TIMEOUT(UDnsProcess::toolPath(), destination(), 30000);
        QCOMPARE(m_results, QStringList({"removeSuccess", "copySuccess"}));
        QCOMPARE(contents(destination()), contents(UDnsProcess::toolResourcePath()));
    }

    void copyThatCannotBeRemoved()
    {
        // A folder in the tool's place cannot be removed, by root neither.
        QVERIFY(QDir().mkpath(destination() + QStringLiteral("/held")));
        UHelvane window;
        QTRY_COMPARE_WITH_TIMEOUT(count("removeError"), 5, 30000);
        // The wait above ends at the fifth failure; this extra second gives a sixth attempt or a
        // late copy time to show up in the list.
        QTest::qWait(1000);
        // Five attempts, then no copy at this start.
        QCOMPARE(m_results, QVector<QString>(5, QStringLiteral("removeError")).toList());
        QCOMPARE(UDnsProcess::toolPath(), QStringLiteral("unset"));
    }

    void copyThatKeepsFailing()
    {
        // Another user's folder in the private folder's place: every copy
        // fails, five times.
        if (geteuid() != 0)
            QSKIP("handing a folder to another user needs root");
        QVERIFY(QDir().mkpath(UFileProcess::privateTempFolder()));
        QVERIFY(::chown(QFile::encodeName(UFileProcess::privateTempFolder()).constData(), 65534, 65534) == 0);
        UHelvane window;
        QTRY_COMPARE_WITH_TIMEOUT(count("copyError"), 5, 30000);
        QTest::qWait(1000);
        QCOMPARE(m_results, QVector<QString>(5, QStringLiteral("copyError")).toList());
        QCOMPARE(UDnsProcess::toolPath(), QStringLiteral("unset"));
    }

    void secondInstanceTouchesNothing()
    {
        UHelvane first;
        QTRY_COMPARE_WITH_TIMEOUT(UDnsProcess::toolPath(), destination(), 30000);
        // Clears the traces of the first window's copy, so whatever is recorded from here on
        // happened after it.
        m_results.clear();
        UDnsProcess::setToolPath(QStringLiteral("unset"));
        // The finished copy has no write permission, which the marker text needs. That text later
        // shows whether the file was replaced.
        QVERIFY(QFile::setPermissions(destination(), QFile::ReadOwner | QFile::WriteOwner));
        QFile marker(destination());
        QVERIFY(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
        marker.write("left alone");
        marker.close();

        UHelvane second;
        QVERIFY(second.isSecondaryInstance());
        // Nothing happening cannot be waited for as a condition, so the event loop simply runs for
        // a fixed time.
        QTest::qWait(1500);
        QVERIFY(m_results.isEmpty());
        QCOMPARE(contents(destination()), QByteArray("left alone"));
        QCOMPARE(UDnsProcess::toolPath(), QStringLiteral("unset"));
    }
};

QTEST_MAIN(TestUHelvaneToolCopy)
#include "tst_uhelvanetoolcopy.moc"
