#include "standinstate.h"
#include "udnsprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Code = UDnsProcess::DnsProcessError;

// UDnsProcess with a stand-in pkexec first on PATH that logs its arguments
// and exits as HELVANE_STANDIN_PKEXEC_EXIT says; the tool is a copy of the
// one in the resources.
class TestUDnsProcess : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandinState> m_state;
    QTemporaryDir m_folder;
    QString m_tool;

    static Code codeAt(const QSignalSpy &spy, int index) { return spy.at(index).at(0).value<Code>(); }

private slots:
    void initTestCase()
    {
        // Nothing has set the path yet: the tool beside the program is used.
        QVERIFY(UDnsProcess::toolPath().isEmpty());
        UDnsProcess first;
        QCOMPARE(UDnsProcess::toolPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/parvela"));
        UDnsProcess::setToolPath(QStringLiteral("/copied/parvela"));
        UDnsProcess second;
        QCOMPARE(UDnsProcess::toolPath(), QStringLiteral("/copied/parvela"));
    }

    void init()
    {
        m_state = std::make_unique<StandinState>();
        m_tool = m_folder.filePath(QStringLiteral("parvela"));
        QFile::remove(m_tool);
        QVERIFY(QFile::copy(UDnsProcess::toolResourcePath(), m_tool));
        QVERIFY(QFile::setPermissions(m_tool, QFile::ReadOwner | QFile::ExeOwner));
        UDnsProcess::setToolPath(m_tool);
        qunsetenv("HELVANE_STANDIN_PKEXEC_EXIT");
        qunsetenv("HELVANE_STANDIN_PKEXEC_SLEEP");
    }

    void cleanup() { m_state.reset(); }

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

    void toolNotUsable_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("missing") << "missing";
        QTest::newRow("one byte added") << "appended";
        QTest::newRow("another program in its place") << "replaced";
    }

    void toolNotUsable()
    {
        QFETCH(QString, change);
        if (change == QLatin1String("missing")) {
            QVERIFY(QFile::remove(m_tool));
        } else if (change == QLatin1String("appended")) {
            QVERIFY(QFile::setPermissions(m_tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QFile file(m_tool);
            QVERIFY(file.open(QIODevice::Append));
            file.write("x");
        } else {
            QVERIFY(QFile::remove(m_tool));
            QVERIFY(QFile::copy(QStringLiteral("/bin/true"), m_tool));
        }
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsAutomatically();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), UDnsProcess::ProcessNotExist);
        QVERIFY(m_state->runs(QStringLiteral("pkexec")).isEmpty());
    }

    void noPkexec()
    {
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        UDnsProcess process;
        QSignalSpy finished(&process, &UDnsProcess::finished);
        process.setAllDnsAutomatically();
        qputenv("PATH", path);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(codeAt(finished, 0), UDnsProcess::ProcessStartError);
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

QTEST_GUILESS_MAIN(TestUDnsProcess)
#include "tst_udnsprocess.moc"
