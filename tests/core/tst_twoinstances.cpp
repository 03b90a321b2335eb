#include "testpaths.h"
#include "usodiumtokenprotector.h"

#include <QSettings>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const int Patience = 120000;
// Instances that make the key file at once in each round.
const int KeyClients = 4;

// Instances of the store client over one store, let go at the same moment:
// each gets ready on its own, and all are told to start once every one is.
class Clients
{
public:
    explicit Clients(const QString &dataHome = QString())
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        if (!dataHome.isEmpty())
            m_environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    }

    // Empty when all ran and exited well; else what went wrong.
    QString run(const QList<QStringList> &argumentLists)
    {
        const QString program = TestPaths::binaryDir() + QStringLiteral("/tests/core/storeclient");
        for (const QStringList &arguments : argumentLists) {
            m_processes.push_back(std::make_unique<QProcess>());
            QProcess &process = *m_processes.back();
            process.setProcessEnvironment(m_environment);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(program, arguments);
        }
        for (const auto &process : m_processes) {
            while (!process->canReadLine()) {
                if (!process->waitForReadyRead(Patience))
                    return QStringLiteral("not ready: ") + process->errorString();
            }
            if (process->readLine() != "ready\n")
                return QStringLiteral("no ready line");
        }
        // Written out at once: QProcess would send the line only when asked
        // to wait for that process.
        for (const auto &process : m_processes) {
            process->write("go\n");
            if (!process->waitForBytesWritten(Patience))
                return QStringLiteral("not started");
        }
        for (const auto &process : m_processes) {
            process->closeWriteChannel();
            if (!process->waitForFinished(Patience))
                return QStringLiteral("did not end");
            if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
                return QStringLiteral("exit code %1").arg(process->exitCode());
        }
        return QString();
    }

    QByteArray output(int client) { return m_processes.at(size_t(client))->readAllStandardOutput().trimmed(); }

private:
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

}

// Instances with runtime folders of their own run side by side over one
// store: neither may lose the other's key, tokens or tickets.
class TestTwoInstances : public QObject
{
    Q_OBJECT

private slots:
    // Several instances need the key at the same moment, with no key file
    // or a damaged one: each must end up with the key that stays, a key
    // being made is not taken for damaged, and a damaged one is set aside
    // once. The window is short, so the race is run many times.
    void keyMadeByInstancesAtOnce_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::newRow("no key file") << QByteArray();
        QTest::newRow("damaged key file") << QByteArray("short");
    }

    void keyMadeByInstancesAtOnce()
    {
        QFETCH(QByteArray, damaged);
        for (int round = 0; round < 20; ++round) {
            const QString tag = QStringLiteral("round %1: ").arg(round);
            QTemporaryDir folder;
            QVERIFY(folder.isValid());
            const QString key = folder.filePath(QStringLiteral("storage.key"));
            QStringList expected{"storage.key"};
            if (!damaged.isEmpty()) {
                QFile file(key);
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
                expected << QStringLiteral("storage.key.damaged");
            }
            Clients clients;
            QList<QStringList> arguments;
            for (int client = 0; client < KeyClients; ++client)
                arguments << QStringList{"key", key, QStringLiteral("secret-%1").arg(client)};
            const QString failure = clients.run(arguments);
            QVERIFY2(failure.isEmpty(), qPrintable(tag + failure));

            const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            QVERIFY2(left == expected, qPrintable(tag + left.join(' ')));
            USodiumTokenProtector protector(key);
            for (int client = 0; client < KeyClients; ++client) {
                QByteArray plain;
                QVERIFY2(protector.unprotect(QByteArray::fromBase64(clients.output(client)), &plain),
                         qPrintable(tag + QStringLiteral("the token of client %1 cannot be read").arg(client)));
                QCOMPARE(plain, QStringLiteral("secret-%1").arg(client).toUtf8());
            }
            if (!damaged.isEmpty()) {
                QFile kept(key + QStringLiteral(".damaged"));
                QVERIFY(kept.open(QIODevice::ReadOnly));
                QCOMPARE(kept.readAll(), damaged);
            }
        }
    }

    // Two adding tickets at the same moment, many times over: every ticket
    // of each is stored once, with its token.
    void ticketsAddedByTwoAtOnce()
    {
        const int perClient = 60;
        QTemporaryDir home;
        QVERIFY(home.isValid());
        Clients clients(home.path());
        const QString failure = clients.run({{"add", "a", QString::number(perClient)},
                                             {"add", "b", QString::number(perClient)}});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString folder = home.path() + QStringLiteral("/HELVANE");
        QSettings store(folder + QStringLiteral("/storage.ini"), QSettings::IniFormat);
        store.setIniCodec("UTF-8");
        store.beginGroup(QStringLiteral("Troubleshooting"));
        USodiumTokenProtector protector(folder + QStringLiteral("/storage.key"));
        QStringList stored;
        QStringList unreadable;
        const int count = store.value(QStringLiteral("count")).toInt();
        for (int entry = 1; entry <= count; ++entry) {
            const QString id = store.value(QStringLiteral("id_%1").arg(entry)).toString();
            QByteArray token;
            if (!protector.unprotect(store.value(QStringLiteral("token_%1").arg(entry)).toByteArray(), &token)
                || token != "token-" + id.toUtf8())
                unreadable << id;
            stored << id;
        }
        QStringList expected;
        for (const char *prefix : {"a", "b"}) {
            for (int n = 1; n <= perClient; ++n)
                expected << QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(n);
        }
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(stored, expected);
        QCOMPARE(unreadable, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestTwoInstances)
#include "tst_twoinstances.moc"
