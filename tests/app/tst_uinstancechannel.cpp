#include "uinstancechannel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user a second user id stands for: nobody.
const uid_t OtherUser = 65534;

// What a segment holds, read straight from its file as a third party would.
QByteArray segmentBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString segmentText(const QString &path)
{
    const QByteArray bytes = segmentBytes(path);
    return QString::fromLatin1(bytes.constData(), int(qstrnlen(bytes.constData(), size_t(bytes.size()))));
}

// Replaces the segment's text in place, through a mapping like the
// instances' own.
void putText(const QString &path, const QByteArray &text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    QVERIFY(fd >= 0);
    void *data = ::mmap(nullptr, UInstanceChannel::SegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    QVERIFY(data != MAP_FAILED);
    std::memset(data, 0, UInstanceChannel::SegmentSize);
    std::memcpy(data, text.constData(), size_t(text.size()));
    ::munmap(data, UInstanceChannel::SegmentSize);
    ::close(fd);
}

// A process of its own (under another user id when uid is given) makes the
// segment with the mode given, writes text into it and holds it as a first
// instance would until end(), when it ends without a word, as a killed one
// would.
struct OtherProcess
{
    pid_t pid = -1;
    int release = -1;

    bool start(const QString &path, mode_t mode, const QByteArray &text, uid_t uid = ::geteuid())
    {
        // Nothing is allocated after the fork.
        const QByteArray name = QFile::encodeName(path);
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return false;
        pid = ::fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            if (uid != ::geteuid() && (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
                ::_exit(1);
            ::umask(0);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, mode);
            if (fd < 0 || ::fchmod(fd, mode) != 0 || ::ftruncate(fd, UInstanceChannel::SegmentSize) != 0
                || ::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size())
                ::_exit(2);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0;
            lock.l_len = 1;
            if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
                ::_exit(3);
            char byte = 1;
            if (::write(ready[1], &byte, 1) != 1)
                ::_exit(4);
            // Until the test lets go.
            ::read(hold[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release = hold[1];
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return started;
    }

    bool end()
    {
        if (pid <= 0)
            return true;
        ::close(release);
        int status = 0;
        const bool ended = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid = -1;
        return ended;
    }

    ~OtherProcess() { end(); }
};

}

// Two channels in one process stand for two instances: the segment, its
// locks and the exchange are the real ones, the ticks are driven by hand.
class TestUInstanceChannel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_path = m_folder->filePath(QStringLiteral("instance"));
    }

    void rolesFollowTheSegmentsOwner()
    {
        auto *first = new UInstanceChannel(m_path, QStringLiteral("1"));
        QVERIFY(!first->isSecondary());
        QVERIFY(!first->isAlone());
        {
            UInstanceChannel second(m_path, QStringLiteral("2"));
            QVERIFY(second.isSecondary());
        }
        // A later instance ending must not take the segment with it.
        UInstanceChannel third(m_path, QStringLiteral("3"));
        QVERIFY(third.isSecondary());

        delete first;
        UInstanceChannel fourth(m_path, QStringLiteral("4"));
        QVERIFY(!fourth.isSecondary());
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    // A killed first instance leaves its segment behind, with a request in
    // it; the next start is the first instance and begins afresh.
    void deadOwnersSegmentIsReplaced()
    {
        OtherProcess owner;
        QVERIFY(owner.start(m_path, 0600, "--sender old --commandType activateWindow"));
        {
            UInstanceChannel meanwhile(m_path, QStringLiteral("1"));
            QVERIFY(meanwhile.isSecondary());
        }
        QVERIFY(owner.end());

        UInstanceChannel next(m_path, QStringLiteral("2"));
        QVERIFY(!next.isSecondary());
        QSignalSpy activate(&next, &UInstanceChannel::activateRequested);
        QCOMPARE(segmentText(m_path), QString());
        next.poll();
        QCOMPARE(activate.count(), 0);
    }

    void laterInstanceIsAnsweredAndCloses()
    {
        UInstanceChannel first(m_path, QStringLiteral("aaa1"));
        UInstanceChannel second(m_path, QStringLiteral("bbb2"));
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSignalSpy close(&second, &UInstanceChannel::closeRequested);

        QCOMPARE(segmentText(m_path), QString());
        second.poll();
        QCOMPARE(segmentText(m_path), QStringLiteral("--sender bbb2 --commandType activateWindow"));
        second.poll(); // its own request is left alone
        QCOMPARE(segmentText(m_path), QStringLiteral("--sender bbb2 --commandType activateWindow"));
        QCOMPARE(close.count(), 0);

        first.poll();
        QCOMPARE(activate.count(), 1);
        QCOMPARE(segmentText(m_path), QStringLiteral("--sender aaa1 --receiver bbb2 --commandType closeWindow"));

        second.poll();
        QCOMPARE(close.count(), 1);
        QCOMPARE(segmentText(m_path), QString());
        QVERIFY(segmentBytes(m_path).count('\0') == UInstanceChannel::SegmentSize);
        QCOMPARE(activate.count(), 1);
    }

    void unreadReplyIsWipedAndTheExchangeRepeats()
    {
        UInstanceChannel first(m_path, QStringLiteral("aaa1"));
        UInstanceChannel second(m_path, QStringLiteral("bbb2"));
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSignalSpy close(&second, &UInstanceChannel::closeRequested);

        second.poll();
        first.poll();
        first.poll(); // the reply was not read in time
        QCOMPARE(segmentText(m_path), QString());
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
        UInstanceChannel first(m_path, QStringLiteral("aaa1"));
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);
        QSignalSpy close(&first, &UInstanceChannel::closeRequested);

        putText(m_path, text);
        first.poll();
        QCOMPARE(segmentText(m_path), QString());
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
        UInstanceChannel first(m_path, QStringLiteral("aaa1"));
        UInstanceChannel second(m_path, QStringLiteral("bbb2"));
        QSignalSpy close(&second, &UInstanceChannel::closeRequested);

        putText(m_path, text);
        second.poll();
        QCOMPARE(close.count(), 0);
        QCOMPARE(segmentText(m_path), QString::fromLatin1(text));
    }

    void longMessageIsCutToTheSegment()
    {
        UInstanceChannel first(m_path, QStringLiteral("aaa1"));
        const QString longId(30000, QLatin1Char('b'));
        UInstanceChannel second(m_path, longId);
        QSignalSpy activate(&first, &UInstanceChannel::activateRequested);

        second.poll();
        const QByteArray bytes = segmentBytes(m_path);
        QCOMPARE(bytes.size(), UInstanceChannel::SegmentSize);
        QCOMPARE(bytes.count('\0'), 0);
        QVERIFY(bytes.startsWith("--sender bbbb"));

        // The cut removed the command, so the first instance does nothing.
        first.poll();
        QCOMPARE(activate.count(), 0);
        QCOMPARE(segmentText(m_path), QString());
    }

    // A segment that is not the user's alone is no channel: the instance
    // runs on its own, says so once and neither reads nor writes it.
    void segmentNotTheUsersOwnIsAbsent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");

        QTest::newRow("readable by the group") << 0640 << "is open to other users";
        QTest::newRow("writable by others") << 0602 << "is open to other users";
        QTest::newRow("open to all") << 0666 << "is open to other users";
    }

    void segmentNotTheUsersOwnIsAbsent()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        const QByteArray order = "--sender evil --receiver bbb2 --commandType closeWindow";
        OtherProcess squatter;
        QVERIFY(squatter.start(m_path, mode_t(mode), order));

        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("single-instance channel %1 %2: this "
                                                                     "instance runs on its own")
                                                          .arg(m_path, reason)));
        UInstanceChannel alone(m_path, QStringLiteral("bbb2"));
        QVERIFY(alone.isAlone());
        QVERIFY(!alone.isSecondary());
        QSignalSpy close(&alone, &UInstanceChannel::closeRequested);
        QSignalSpy activate(&alone, &UInstanceChannel::activateRequested);
        alone.poll();
        alone.poll();
        QCOMPARE(close.count(), 0);
        QCOMPARE(activate.count(), 0);
        QCOMPARE(segmentText(m_path), QString::fromLatin1(order));
    }

    void segmentThatIsNoFileIsAbsent()
    {
        // A link to the user's own file could be swapped under it.
        const QString target = m_folder->filePath(QStringLiteral("target"));
        QVERIFY(QFile(target).open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(target, m_path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be opened.*runs on its own"));
        QVERIFY(UInstanceChannel(m_path, QStringLiteral("1")).isAlone());

        const QString folder = m_folder->filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkdir(folder));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("runs on its own"));
        QVERIFY(UInstanceChannel(folder, QStringLiteral("1")).isAlone());
    }

    // In a folder that all users share, another user made the segment first
    // and holds it as a first instance would, with an order to close
    // waiting in it. This user's program runs anyway and takes no order.
    void otherUsersSegmentIsAbsent_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("closed to others") << 0600;
        QTest::newRow("open to all") << 0666;
    }

    void otherUsersSegmentIsAbsent()
    {
        QFETCH(int, mode);
        if (::geteuid() != 0)
            QSKIP("a second user id needs root");
        QVERIFY(::chmod(QFile::encodeName(m_folder->path()).constData(), 01777) == 0);
        const QByteArray order = "--sender evil --receiver bbb2 --commandType closeWindow";
        OtherProcess other;
        QVERIFY(other.start(m_path, mode_t(mode), order, OtherUser));
        QCOMPARE(QFileInfo(m_path).ownerId(), uint(OtherUser));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("belongs to another user: this instance runs on its own"));
        UInstanceChannel mine(m_path, QStringLiteral("bbb2"));
        QVERIFY(mine.isAlone());
        QVERIFY(!mine.isSecondary());
        QSignalSpy close(&mine, &UInstanceChannel::closeRequested);
        mine.poll();
        QCOMPARE(close.count(), 0);
        QCOMPARE(segmentText(m_path), QString::fromLatin1(order));
        QVERIFY(other.end());
    }
};

QTEST_GUILESS_MAIN(TestUInstanceChannel)
#include "tst_uinstancechannel.moc"
