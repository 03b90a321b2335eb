#include "privatenetwork.h"
#include "standinelevation.h"
#include "standinstate.h"
#include "testpaths.h"
#include "udnsprocess.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

using Code = UDnsProcess::DnsProcessError;

namespace {

// The user the client runs as where the test needs one that is not root.
const uint User = 65534;

bool handTo(const QString &path, uint user, QFile::Permissions permissions)
{
    return ::chown(QFile::encodeName(path).constData(), user, user) == 0 && QFile::setPermissions(path, permissions);
}

QByteArray sha256(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result().toHex() : QByteArray();
}

const QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// A folder of the given owner below the parent, for files the checks must
// refuse; empty when it cannot be made.
QString folderOf(const QString &parent, const QString &name, uint owner, QFile::Permissions mode)
{
    const QString folder = parent + QLatin1Char('/') + name;
    return QDir().mkpath(folder) && handTo(folder, owner, mode) ? folder : QString();
}

// A root-owned folder in /run with a folder of the user's in it, which
// holds a copy of the tool as the extraction made it: the user's, to be
// read and run by the user alone.
struct UserPlaces
{
    explicit UserPlaces(const QString &tool)
        : parent(QStringLiteral("/run/helvane-places-XXXXXX"))
    {
        userFolder = folderOf(parent.path(), QStringLiteral("user"), User,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        userCopy = userFolder + QStringLiteral("/parvela");
        valid = QFile::setPermissions(parent.path(), Executable) && !userFolder.isEmpty()
                && QFile::copy(tool, userCopy) && handTo(userCopy, User, QFile::ReadOwner | QFile::ExeOwner);
    }

    QTemporaryDir parent;
    QString userFolder;
    QString userCopy;
    bool valid = false;
};

} // namespace

// UDnsProcess as on a machine where the client is installed: the tool put
// in place, root-owned, by the build's install step, and /usr/bin/pkexec the
// stand-in, which logs its arguments and exits as HELVANE_STANDIN_PKEXEC_EXIT
// says. The test runs in a network namespace of its own, so that a tool that
// runs reaches none of the machine's settings.
class TestUDnsProcess : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinElevation> m_elevation;
    std::unique_ptr<StandinState> m_state;
    QString m_tool;

    static Code codeAt(const QSignalSpy &spy, int index) { return spy.at(index).at(0).value<Code>(); }

private slots:
    void initTestCase()
    {
        // Nothing has set the path: the one the install step puts the tool at.
        QCOMPARE(UDnsProcess::toolPath(), StandinElevation::installedToolPath());
        SKIP_WITHOUT_PRIVATE_NETWORK();
        m_elevation = std::make_unique<StandinElevation>();
        if (!m_elevation->isValid())
            QSKIP(qPrintable(m_elevation->error()));
        m_tool = m_elevation->toolPath();
        UDnsProcess::setToolPath(m_tool);
    }

    void init()
    {
        m_state = std::make_unique<StandinState>();
        UDnsProcess::setToolPath(m_tool);
        for (const char *name : {"HELVANE_STANDIN_PKEXEC_EXIT", "HELVANE_STANDIN_PKEXEC_SLEEP",
                                 "HELVANE_ELEVATION_TIMEOUT_MS"})
            qunsetenv(name);
    }

    void cleanup() { m_state.reset(); }

    void cleanupTestCase() { m_elevation.reset(); }

    void argumentVectors_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("all manually") << 0
                                      << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1",
                                                     "--alternate-dns-server", "8.8.8.8"};
        QTest::newRow("empty alternate stays an argument")
            << 1 << QStringList{"SetAllDnsManually", "--preferred-dns-server", "1.1.1.1", "--alternate-dns-server", ""};
        QTest::newRow("all automatically") << 2 << QStringList{"SetAllDnsAutomatically"};
        QTest::newRow("one automatically") << 3 << QStringList{"SetDnsAutomatically", "--adapter-index", "7"};
        QTest::newRow("one manually") << 4
                                      << QStringList{"SetDnsManually", "--preferred-dns-server", "1.1.1.1",
                                                     "--alternate-dns-server", "8.8.8.8", "--adapter-index", "7"};
    }

    void argumentVectors()
    {
        QFETCH(int, operation);
        QFETCH(QStringList, arguments);
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        switch (operation) {
        case 0:
            process.setAllDnsManually(QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8"));
            break;
        case 1:
            process.setAllDnsManually(QStringLiteral("1.1.1.1"), QString());
            break;
        case 2:
            process.setAllDnsAutomatically();
            break;
        case 3:
            process.setDnsAutomatically(7);
            break;
        default:
            process.setDnsManually(QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8"), 7);
            break;
        }
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), UDnsProcess::NoError);
        QCOMPARE(m_state->runs(QStringLiteral("pkexec")), QList<QStringList>({QStringList{m_tool} + arguments}));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QByteArray>("exit");
        QTest::addColumn<Code>("code");
        QTest::newRow("success") << QByteArray("0") << UDnsProcess::NoError;
        QTest::newRow("tool failed") << QByteArray("1") << UDnsProcess::ProcessReturnError;
        QTest::newRow("other code") << QByteArray("2") << UDnsProcess::ProcessReturnError;
        QTest::newRow("dialog dismissed") << QByteArray("126") << UDnsProcess::ProcessStartError;
        QTest::newRow("not authorised") << QByteArray("127") << UDnsProcess::ProcessStartError;
        QTest::newRow("crash") << QByteArray("crash") << UDnsProcess::ProcessReturnError;
    }

    void exitCodes()
    {
        QFETCH(QByteArray, exit);
        QFETCH(Code, code);
        qputenv("HELVANE_STANDIN_PKEXEC_EXIT", exit);
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsManually(QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8"));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), code);
    }

    void refusedWithoutStart_data()
    {
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("alternate");
        QTest::newRow("blank in the preferred") << "1.1.1.1 " << "8.8.8.8";
        QTest::newRow("two in one") << "1.1.1.1 8.8.8.8" << "";
        QTest::newRow("option-like") << "--help" << "";
        QTest::newRow("host name") << "dns.example.com" << "";
        QTest::newRow("no preferred") << "" << "8.8.8.8";
        QTest::newRow("option-like alternate") << "1.1.1.1" << "-x";
        QTest::newRow("host name alternate") << "1.1.1.1" << "dns.example.com";
        QTest::newRow("broadcast") << "255.255.255.255" << "8.8.8.8";
        QTest::newRow("multicast alternate") << "1.1.1.1" << "224.0.0.251";
    }

    void refusedWithoutStart()
    {
        QFETCH(QString, preferred);
        QFETCH(QString, alternate);
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsManually(preferred, alternate);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), UDnsProcess::ProcessReturnError);
        process.setDnsManually(preferred, alternate, 2);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(codeAt(finished, 1), UDnsProcess::ProcessReturnError);
        QVERIFY(m_state->runs(QStringLiteral("pkexec")).isEmpty());
    }

    // Only a tool that root alone could have put there is elevated; links
    // are followed, and pkexec gets the file they lead to.
    void whereTheToolLies_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<Code>("code");
        QTest::newRow("installed") << "installed" << UDnsProcess::NoError;
        QTest::newRow("missing") << "missing" << UDnsProcess::ProcessNotExist;
        QTest::newRow("the user's own copy, as extraction made it") << "user's copy" << UDnsProcess::ProcessNotExist;
        QTest::newRow("root's copy others may write") << "others may write" << UDnsProcess::ProcessNotExist;
        QTest::newRow("in a folder the group may write") << "group folder" << UDnsProcess::ProcessNotExist;
        QTest::newRow("in a folder of the user's") << "user's folder" << UDnsProcess::ProcessNotExist;
        QTest::newRow("in the shared temporary folder") << "temporary folder" << UDnsProcess::ProcessNotExist;
        QTest::newRow("a link to the installed tool") << "link to installed" << UDnsProcess::NoError;
        QTest::newRow("root's link to the user's copy") << "link to user's copy" << UDnsProcess::ProcessNotExist;
    }

    void whereTheToolLies()
    {
        QFETCH(QString, place);
        QFETCH(Code, code);
        UserPlaces places(m_tool);
        QVERIFY(places.valid);
        const QTemporaryDir &parent = places.parent;
        const QString userCopy = places.userCopy;

        QString tool;
        if (place == QLatin1String("installed")) {
            tool = m_tool;
        } else if (place == QLatin1String("missing")) {
            tool = parent.filePath(QStringLiteral("absent"));
        } else if (place == QLatin1String("user's copy")) {
            tool = userCopy;
        } else if (place == QLatin1String("others may write")) {
            tool = parent.filePath(QStringLiteral("parvela"));
            QVERIFY(QFile::copy(m_tool, tool) && handTo(tool, 0, Executable | QFile::WriteOther));
        } else if (place == QLatin1String("group folder") || place == QLatin1String("user's folder")) {
            const bool group = place == QLatin1String("group folder");
            const QString folder = folderOf(parent.path(), QStringLiteral("folder"), group ? 0 : User,
                                            Executable | (group ? QFile::WriteGroup : QFile::Permissions()));
            tool = folder + QStringLiteral("/parvela");
            QVERIFY(!folder.isEmpty() && QFile::copy(m_tool, tool) && handTo(tool, 0, Executable));
        } else if (place == QLatin1String("temporary folder")) {
            tool = QDir::tempPath() + QStringLiteral("/helvane-test-parvela-") + QString::number(::getpid());
            QFile::remove(tool);
            QVERIFY(QFile::copy(m_tool, tool) && handTo(tool, 0, Executable));
        } else {
            tool = parent.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(place == QLatin1String("link to installed") ? m_tool : userCopy, tool));
        }
        const auto removeShared = qScopeGuard([&] {
            if (tool.startsWith(QDir::tempPath()))
                QFile::remove(tool);
        });
        UDnsProcess::setToolPath(tool);

        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsAutomatically();
        QVERIFY(finished.size() == 1 || finished.wait(30000));
        QCOMPARE(codeAt(finished, 0), code);
        const QList<QStringList> runs = m_state->runs(QStringLiteral("pkexec"));
        if (code == UDnsProcess::NoError)
            QCOMPARE(runs, QList<QStringList>({{m_tool, QStringLiteral("SetAllDnsAutomatically")}}));
        else
            QVERIFY(runs.isEmpty());
    }

    // A process of the same user renames its own program over the tool
    // while pkexec waits for the dialog; pkexec then runs what is at the
    // path. The client runs as that user.
    void swapRace_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QByteArray>("outcome");
        // The installed tool runs as the user, who is no administrator: it
        // refuses to act.
        QTest::newRow("installed") << "installed" << QByteArray("ProcessReturnError");
        QTest::newRow("the user's own copy, as extraction made it") << "user's copy" << QByteArray("ProcessNotExist");
    }

    void swapRace()
    {
        QFETCH(QString, place);
        QFETCH(QByteArray, outcome);
        UserPlaces places(m_tool);
        QVERIFY(places.valid);
        const QString tool = place == QLatin1String("installed") ? m_tool : places.userCopy;
        const QString impostor = places.userFolder + QStringLiteral("/impostor");
        {
            QFile file(impostor);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n: >\"$HELVANE_STANDIN_STATE/impostor-ran\"\nexit 0\n");
        }
        QVERIFY(handTo(impostor, User, Executable));
        // The stand-ins log as that user too.
        QVERIFY(handTo(m_state->path(), User, Executable | QFile::WriteGroup | QFile::WriteOther));
        qputenv("HELVANE_STANDIN_PKEXEC_EXIT", "run");
        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", "2");

        const QStringList asUser{QStringLiteral("--reuid=%1").arg(User), QStringLiteral("--regid=%1").arg(User),
                                 QStringLiteral("--clear-groups")};
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral("setpriv"),
                     asUser + QStringList{TestPaths::binaryDir() + QStringLiteral("/tests/diagnostics/dnsprocessrun"),
                                          tool});
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning
                                     || !m_state->runs(QStringLiteral("pkexec")).isEmpty(),
                                 30000);
        if (!m_state->runs(QStringLiteral("pkexec")).isEmpty())
            QProcess::execute(QStringLiteral("setpriv"), asUser + QStringList{QStringLiteral("mv"), QStringLiteral("-f"),
                                                                             impostor, tool});
        QVERIFY(client.state() == QProcess::NotRunning || client.waitForFinished(60000));
        QCOMPARE(client.readAllStandardOutput().trimmed(), outcome);
        QVERIFY(!QFile::exists(m_state->path() + QStringLiteral("/impostor-ran")));
        for (const QString &ran : m_state->read(QStringLiteral("pkexec-ran")))
            QCOMPARE(ran.toLatin1(), sha256(m_tool));
        QCOMPARE(sha256(m_tool), sha256(TestPaths::binaryDir() + QStringLiteral("/parvela")));
    }

    // A program called pkexec earlier on the user's PATH is not the one
    // handed the tool.
    void pkexecByItsPath()
    {
        QTemporaryDir decoys;
        const QString decoy = decoys.filePath(QStringLiteral("pkexec"));
        QFile file(decoy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n: >\"$HELVANE_STANDIN_STATE/decoy-ran\"\nexit 0\n");
        file.close();
        QVERIFY(QFile::setPermissions(decoy, Executable));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(decoys.path()) + ':' + path);
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsAutomatically();
        QVERIFY(finished.wait(30000));
        QCOMPARE(codeAt(finished, 0), UDnsProcess::NoError);
        QCOMPARE(m_state->runs(QStringLiteral("pkexec")).size(), 1);
        QVERIFY(!QFile::exists(m_state->path() + QStringLiteral("/decoy-ran")));
    }

    // After the time-out, pkexec still waiting for the dialog is ended and
    // the request with it; once the dialog is answered the tool runs as
    // root, and however long it takes, its own outcome is waited for.
    void authenticationTimeOut_data()
    {
        QTest::addColumn<QByteArray>("dialogSeconds");
        QTest::addColumn<QByteArray>("pkexecExit");
        QTest::addColumn<Code>("code");
        QTest::addColumn<bool>("terminated");
        QTest::newRow("dialog left open") << QByteArray("60") << QByteArray("0") << UDnsProcess::ProcessStartError
                                          << true;
        // Every nmcli run takes two seconds, the tool's first among them; no
        // adapter of this namespace leads anywhere, so the tool fails by
        // itself.
        QTest::newRow("tool running past it") << QByteArray("0") << QByteArray("run")
                                              << UDnsProcess::ProcessReturnError << false;
    }

    void authenticationTimeOut()
    {
        QFETCH(QByteArray, dialogSeconds);
        QFETCH(QByteArray, pkexecExit);
        QFETCH(Code, code);
        QFETCH(bool, terminated);
        // Long enough for a loaded machine to start the tool, well short of
        // its two seconds.
        qputenv("HELVANE_ELEVATION_TIMEOUT_MS", "1000");
        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", dialogSeconds);
        qputenv("HELVANE_STANDIN_PKEXEC_EXIT", pkexecExit);
        m_state->setRunning(QStringLiteral("nmcli"), true);
        m_state->write(QStringLiteral("nmcli/sleep"), {QStringLiteral("2")});
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        QElapsedTimer clock;
        clock.start();
        process.setAllDnsAutomatically();
        QVERIFY(finished.wait(50000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), code);
        // Neither the dialog's minute nor less than the tool's two seconds.
        QVERIFY2(terminated ? clock.elapsed() < 50000 : clock.elapsed() >= 2000,
                 qPrintable(QString::number(clock.elapsed())));
        const QString terminatedFile = m_state->path() + QStringLiteral("/pkexec-terminated");
        if (terminated)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(terminatedFile), 30000);
        QCOMPARE(QFile::exists(terminatedFile), terminated);
        QVERIFY(!QFile::exists(m_state->path() + QStringLiteral("/pkexec-done")));
    }

    void exitCodeIsPolled()
    {
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        QElapsedTimer clock;
        clock.start();
        process.setAllDnsAutomatically();
        QVERIFY(finished.wait(30000));
        // The tool ends at once; its end is seen at the first poll.
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));

        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", "1.5");
        clock.restart();
        process.setAllDnsAutomatically();
        QVERIFY(finished.wait(30000));
        QVERIFY2(clock.elapsed() >= 1900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(finished.size(), 2);
        QCOMPARE(m_state->runs(QStringLiteral("pkexec")).size(), 2);
    }

    void secondRequestWhileRunning()
    {
        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", "1");
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsManually(QStringLiteral("1.1.1.1"), QString());
        process.setAllDnsAutomatically();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), UDnsProcess::ProcessRunning);
        // The first run still reports its own outcome.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QCOMPARE(codeAt(finished, 1), UDnsProcess::NoError);
        QCOMPARE(m_state->runs(QStringLiteral("pkexec")).size(), 1);
        QTest::qWait(1500);
        QCOMPARE(finished.size(), 2);
    }

    // Requests of several objects run one after the other, each reporting
    // its own outcome; a request whose object goes while it waits never
    // runs, and a tool whose object went still holds the next one back.
    void oneElevatedRunAtATime()
    {
        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", "1");
        auto *first = new UDnsProcess;
        UDnsProcess second;
        UDnsProcess third;
        auto *gone = new UDnsProcess;
        QSignalSpy secondDone(&second, &UDnsProcess::finished);
        QSignalSpy thirdDone(&third, &UDnsProcess::finished);
        first->setAllDnsManually(QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8"));
        second.setAllDnsAutomatically();
        gone->setDnsAutomatically(3);
        third.setDnsAutomatically(7);
        // A request that waits is running, for its own object.
        second.setDnsAutomatically(5);
        QCOMPARE(secondDone.size(), 1);
        QCOMPARE(codeAt(secondDone, 0), UDnsProcess::ProcessRunning);
        delete gone;
        QTRY_COMPARE_WITH_TIMEOUT(m_state->runs(QStringLiteral("pkexec")).size(), 1, 30000);
        delete first;

        QTRY_COMPARE_WITH_TIMEOUT(thirdDone.size(), 1, 60000);
        QCOMPARE(codeAt(thirdDone, 0), UDnsProcess::NoError);
        QCOMPARE(secondDone.size(), 2);
        QCOMPARE(codeAt(secondDone, 1), UDnsProcess::NoError);
        QCOMPARE(m_state->runs(QStringLiteral("pkexec")),
                 QList<QStringList>({{m_tool, "SetAllDnsManually", "--preferred-dns-server", "1.1.1.1",
                                      "--alternate-dns-server", "8.8.8.8"},
                                     {m_tool, "SetAllDnsAutomatically"},
                                     {m_tool, "SetDnsAutomatically", "--adapter-index", "7"}}));
        QVERIFY(!QFile::exists(m_state->path() + QStringLiteral("/pkexec-overlapped")));
    }

    void runningToolOutlivesTheObject()
    {
        qputenv("HELVANE_STANDIN_PKEXEC_SLEEP", "1");
        auto *process = new UDnsProcess;
        process->setAllDnsAutomatically();
        QTRY_COMPARE_WITH_TIMEOUT(m_state->runs(QStringLiteral("pkexec")).size(), 1, 30000);
        delete process;
        // An elevated tool cannot be stopped from here; it ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_state->path() + QStringLiteral("/pkexec-done")), 30000);
        QTest::qWait(100);
    }
};

int main(int argc, char *argv[])
{
    return privateNetworkTestMain<TestUDnsProcess>(
        argc, argv, {QByteArray("nameserver 127.0.0.1\n"), QByteArray("127.0.0.1 localhost\n"), QByteArray()});
}

#include "tst_udnsprocess.moc"
