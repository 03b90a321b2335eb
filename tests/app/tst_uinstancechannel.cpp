#include "uinstancechannel.h"

#include <QDir>
#include <QScopeGuard>
#include <QSharedMemory>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

// Two channels in one process stand for two instances: the segment, its lock
// and the exchange are the real ones, the ticks are driven by hand.
class TestUInstanceChannel : public QObject
{
    Q_OBJECT

    QString m_key;

    // Reads or replaces the segment's text as a third party would.
    static QByteArray segmentBytes(QSharedMemory &probe)
    {
        probe.lock();
        const QByteArray bytes(static_cast<const char *>(probe.constData()), UInstanceChannel::SegmentSize);
        probe.unlock();
        return bytes;
    }

    static QString segmentText(QSharedMemory &probe)
    {
        const QByteArray bytes = segmentBytes(probe);
        return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), size_t(bytes.size()))));
    }

    static void putText(QSharedMemory &probe, const QByteArray &text)
    {
        probe.lock();
        std::memset(probe.data(), 0, UInstanceChannel::SegmentSize);
        std::memcpy(probe.data(), text.constData(), size_t(text.size()));
        probe.unlock();
    }

    // A process makes the segment and ends without detaching, as a killed
    // first instance would.
    static bool leaveSegmentOfAKilledOwner(const QString &key)
    {
        const pid_t child = fork();
        if (child < 0)
            return false;
        if (child == 0) {
            QSharedMemory owner(key);
            _exit(owner.create(UInstanceChannel::SegmentSize) ? 0 : 1);
        }
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private slots:
    void init()
    {
        m_key = QStringLiteral("tst-instance-") + QUuid::createUuid().toString(QUuid::Id128);
    }

    void rolesFollowTheSegmentsOwner()
    {
        auto *first = new UInstanceChannel(m_key, QStringLiteral("1"));
        QVERIFY(!first->isSecondary());
        {
            UInstanceChannel second(m_key, QStringLiteral("2"));
            QVERIFY(second.isSecondary());
        }
        // A later instance ending must not take the segment with it.
        UInstanceChannel third(m_key, QStringLiteral("3"));
        QVERIFY(third.isSecondary());

        delete first;
        UInstanceChannel fourth(m_key, QStringLiteral("4"));
        QVERIFY(!fourth.isSecondary());
    }

    // A killed first instance leaves its segment behind, held by nobody.
    void deadOwnersSegmentIsReplaced()
    {
        QVERIFY(leaveSegmentOfAKilledOwner(m_key));

        QSharedMemory naive(m_key);
        QVERIFY(!naive.create(UInstanceChannel::SegmentSize));
        QCOMPARE(naive.error(), QSharedMemory::AlreadyExists);

        UInstanceChannel next(m_key, QStringLiteral("1"));
        QVERIFY(!next.isSecondary());
    }

    // The orphan's key file was deleted (a temp cleaner) and the new key file
    // was given the same inode, so both name the same segment.
    void orphanMetThroughARecycledInodeIsReplaced()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });

        QVERIFY(leaveSegmentOfAKilledOwner(m_key));

        const auto keyFile = [&] {
            const QStringList files = QDir(temp.path()).entryList({QStringLiteral("qipc_sharedmemory_*")});
            return files.size() == 1 ? temp.filePath(files.first()) : QString();
        };
        const QString path = keyFile();
        QVERIFY(!path.isEmpty());
        const key_t orphanKey = ftok(QFile::encodeName(path).constData(), 'Q');
        QVERIFY(QFile::remove(path));

        UInstanceChannel next(m_key, QStringLiteral("1"));
        if (ftok(QFile::encodeName(keyFile()).constData(), 'Q') != orphanKey) {
            shmctl(shmget(orphanKey, 0, 0), IPC_RMID, nullptr);
            QSKIP("this file system gave the new key file another inode");
        }
        QVERIFY(!next.isSecondary());
    }

    void laterInstanceIsAnsweredAndCloses()
    {
        UInstanceChannel first(m_key, QStringLiteral("aaa1"));
        UInstanceChannel second(m_key, QStringLiteral("bbb2"));
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSignalSpy close(&second, &UInstanceChannel::closeRequested);
        QSharedMemory probe(m_key);
        QVERIFY(probe.attach());

        second.poll(); // attaches
        QCOMPARE(segmentText(probe), QString());
        second.poll();
        QCOMPARE(segmentText(probe), QStringLiteral("--sender bbb2 --commandType activateWindow"));
        second.poll(); // its own request is left alone
        QCOMPARE(segmentText(probe), QStringLiteral("--sender bbb2 --commandType activateWindow"));
        QCOMPARE(close.count(), 0);

        first.poll();
        QCOMPARE(activate.count(), 1);
        QCOMPARE(segmentText(probe), QStringLiteral("--sender aaa1 --receiver bbb2 --commandType closeWindow"));

        second.poll();
        QCOMPARE(close.count(), 1);
        QCOMPARE(segmentText(probe), QString());
        QVERIFY(segmentBytes(probe).count('\0') == UInstanceChannel::SegmentSize);
        QCOMPARE(activate.count(), 1);
    }

    void unreadReplyIsWipedAndTheExchangeRepeats()
    {
        UInstanceChannel first(m_key, QStringLiteral("aaa1"));
        UInstanceChannel second(m_key, QStringLiteral("bbb2"));
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSignalSpy close(&second, &UInstanceChannel::closeRequested);
        QSharedMemory probe(m_key);
        QVERIFY(probe.attach());

        second.poll();
        second.poll();
        first.poll();
        first.poll(); // the reply was not read in time
        QCOMPARE(segmentText(probe), QString());
        second.poll();
        first.poll();
        second.poll();
        QCOMPARE(activate.count(), 2);
        QCOMPARE(close.count(), 1);
    }

    // Whatever else a process of the same user writes is dropped unexecuted.
    void firstInstanceDropsEverythingButRequests_data()
    {
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("close without receiver") << QByteArray("--sender evil --commandType closeWindow");
        QTest::newRow("close addressed to it") << QByteArray("--sender evil --receiver aaa1 --commandType closeWindow");
        QTest::newRow("activate addressed to it")
            << QByteArray("--sender evil --receiver aaa1 --commandType activateWindow");
        QTest::newRow("no command") << QByteArray("hello");
    }

    void firstInstanceDropsEverythingButRequests()
    {
        QFETCH(QByteArray, text);
        UInstanceChannel first(m_key, QStringLiteral("aaa1"));
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSignalSpy close(&first, &UInstanceChannel::closeRequested);
        QSharedMemory probe(m_key);
        QVERIFY(probe.attach());

        putText(probe, text);
        first.poll();
        QCOMPARE(segmentText(probe), QString());
        QCOMPARE(activate.count(), 0);
        QCOMPARE(close.count(), 0);
    }

    void laterInstanceIgnoresWhatIsNotItsReply_data()
    {
        QTest::addColumn<QByteArray>("text");

        QTest::newRow("reply to another") << QByteArray("--sender aaa1 --receiver ccc3 --commandType closeWindow");
        QTest::newRow("unaddressed close") << QByteArray("--sender aaa1 --commandType closeWindow");
        QTest::newRow("activate addressed to it")
            << QByteArray("--sender aaa1 --receiver bbb2 --commandType activateWindow");
    }

    void laterInstanceIgnoresWhatIsNotItsReply()
    {
        QFETCH(QByteArray, text);
        UInstanceChannel first(m_key, QStringLiteral("aaa1"));
        UInstanceChannel second(m_key, QStringLiteral("bbb2"));
        QSignalSpy close(&second, &UInstanceChannel::closeRequested);
        QSharedMemory probe(m_key);
        QVERIFY(probe.attach());

        second.poll();
        putText(probe, text);
        second.poll();
        QCOMPARE(close.count(), 0);
        QCOMPARE(segmentText(probe), QString::fromLatin1(text));
    }

    void longMessageIsCutToTheSegment()
    {
        UInstanceChannel first(m_key, QStringLiteral("aaa1"));
        const QString longId(30000, QLatin1Char('b'));
        UInstanceChannel second(m_key, longId);
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSharedMemory probe(m_key);
        QVERIFY(probe.attach());

        second.poll();
        second.poll();
        const QByteArray bytes = segmentBytes(probe);
        QCOMPARE(bytes.count('\0'), 0);
        QVERIFY(bytes.startsWith("--sender bbbb"));
        QCOMPARE(segmentText(probe).size(), UInstanceChannel::SegmentSize);

        // The cut removed the command, so the first instance does nothing.
        first.poll();
        QCOMPARE(activate.count(), 0);
        QCOMPARE(segmentText(probe), QString());
    }
};

QTEST_GUILESS_MAIN(TestUInstanceChannel)
#include "tst_uinstancechannel.moc"
