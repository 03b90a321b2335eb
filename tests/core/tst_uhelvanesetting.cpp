/*
 * Exercises UHelvaneSetting against a real storage.ini in a temporary data folder: adding and
 * listing tickets, protecting tokens, damaged input, file permissions and failing disks. Changes
 * reach the file when released engines are deleted, so the helpers that look at the file first
 * deliver the deferred deletions. The tests compare what the class lists, through recent(), with
 * what QSettings sees, through rawValue(), and with the file alone, through storeText() and
 * fileValue(). cleanup() removes the store after a test but leaves storage.key, and the first two
 * tests rely on their place in the order.
 */
#include "bbrowserpath.h"
#include "bstorage.h"
#include "smallfilesystem.h"
#include "testpaths.h"
#include "uhelvanesetting.h"

#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

using Entries = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Entries)

namespace {

// The data folder on a small file system of its own, which fails as the
// row says: it fills up, or turns read-only.
class FailingDataFolder
{
public:
    static void addRows()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("disk full") << false;
        QTest::newRow("folder cannot be written") << true;
    }

    explicit FailingDataFolder(bool readOnly)
        : m_disk(BBrowserPath::instance()->dataPath())
        , m_readOnly(readOnly)
    {
    }

    // Ask this before fail() or mend(); the tests skip when it is false, as without the mount
    // there is no disk to break.
    bool isMounted() const { return m_disk.isMounted(); }
    bool fail() { return m_readOnly ? m_disk.setReadOnly(true) : m_disk.fill(); }
    // Reverses the failure that fail() caused; both choose by the same row flag, so they stay a
    // pair.
    bool mend() { return m_readOnly ? m_disk.setReadOnly(false) : m_disk.release(); }

private:
    SmallFileSystem m_disk;
    const bool m_readOnly;
};

}

class TestUHelvaneSetting : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the folder and the key file in it are shared by the
    // tests.
    QTemporaryDir m_home;

    QString storePath() const { return BStorage::instance()->filePath(); }

    // Released engines write their changes when they are deleted.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Returns empty text when the file cannot be opened. A check that something is absent
    // therefore proves little alone; pair it with one for text that must be there.
    QByteArray storeText() const
    {
        flush();
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens the store under its own path, so Qt may answer from the cache it shares within the
    // process, unwritten changes included. Use fileValue() to learn what is on disk. The type of
    // the result matters too: protected tokens come back as byte arrays, plain ones as strings.
    QVariant rawValue(const QString &key) const
    {
        flush();
        QSettings settings(storePath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        return settings.value(QStringLiteral("Troubleshooting/") + key);
    }

    // What a new start of the program reads: the file alone, without what
    // Qt's settings cache of this process still holds unwritten.
    QVariant fileValue(const QString &key) const
    {
        flush();
        // Qt's cache goes by file path, so a copy under a new path is parsed afresh. The folder is
        // deleted with the copy on return.
        QTemporaryDir copy;
        const QString path = copy.filePath(QStringLiteral("storage.ini"));
        // Fails when there is no store; the invalid value then reads as 0 or as an empty string.
        if (!QFile::copy(storePath(), path))
            return QVariant();
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        return settings.value(QStringLiteral("Troubleshooting/") + key);
    }

    void writeStore(const QByteArray &text)
    {
        // An engine still waiting for deletion could otherwise write its changes over the new
        // text.
        flush();
        QFile file(storePath());
        // On failure QVERIFY leaves just this helper: the test is marked as failed, but the caller
        // runs on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static Entries recent()
    {
        // Built from a new UHelvaneSetting on each call, so the list cannot come from members of
        // an object the test used before. Order is kept as the class gives it, newest first.
        Entries entries;
        for (const RecentTroubleshooting &entry : UHelvaneSetting().recentTroubleshootings())
            entries << qMakePair(entry.id, entry.token);
        return entries;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the tests first ask for the data path or the store, so that both are found
        // inside the temporary folder and not in the user's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        // The worst case for the store's files: nothing taken away by the
        // umask, and a data folder left open to everyone.
        ::umask(0);
        const QString folder = m_home.path() + QStringLiteral("/HELVANE");
        QVERIFY(QDir().mkdir(folder));
        // Qt's permission flags take one hexadecimal digit each for owner, user, group and other,
        // so this is read, write and execute for everyone. storeFilesAreOwnerOnly() and
        // keyFileIsOwnerOnly() expect the store to narrow it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    }

    void cleanup()
    {
        // The order matters: an engine deleted after the removal could write the file back and
        // hand its entries to the next test.
        flush();
        QFile::remove(storePath());
    }

    // Runs first: the store does not exist yet, and reading it makes none.
    void readingAFreshStoreWritesNothing()
    {
        // Confirms that the store lies in the temporary folder before later tests write to it and
        // delete it.
        QCOMPARE(storePath(), m_home.path() + QStringLiteral("/HELVANE/storage.ini"));
        QVERIFY(!QFile::exists(storePath()));
        UHelvaneSetting setting;
        QVERIFY(recent().isEmpty());
        QVERIFY(setting.isNewTroubleshooting(QStringLiteral("1")));
        QCOMPARE(setting.storedToken(QStringLiteral("1")), QString());
        QCOMPARE(setting.dnsServer(0), QString());
        // A write put off until an engine is deleted would show up only after this.
        flush();
        // Hidden files are listed too, so a lock file, a temporary file or a storage.key made by
        // mere reading would fail the test.
        QCOMPARE(QDir(BBrowserPath::instance()->dataPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Runs before any token is written: the store reads its key once.
    void damagedKeyIsReplaced()
    {
        const QString key = BBrowserPath::instance()->dataPath() + QStringLiteral("/storage.key");
        QFile file(key);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five bytes, where a key file has 32.
        file.write("short");
        file.close();

        // The test also fails if this warning does not appear. It has to be announced before the
        // call that causes it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("storage\\.key\\.damaged")));
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("1"), QStringLiteral("the-token"));
        QCOMPARE(recent(), (Entries{{"1", "the-token"}}));
        // A new key of full length has taken the place of the damaged one, whose bytes are kept
        // beside it under another name.
        QCOMPARE(QFileInfo(key).size(), qint64(32));
        QFile kept(key + QStringLiteral(".damaged"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("short"));
    }

    void appendsAndListsNewestFirst_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("count");

        QTest::newRow("three") << QStringList{"1", "2", "3"} << QStringList{"3", "2", "1"} << 3;
        // The list stops at the newest five, while count still covers all seven entries.
        QTest::newRow("seven")
            << QStringList{"1", "2", "3", "4", "5", "6", "7"} << QStringList{"7", "6", "5", "4", "3"} << 7;
        // The second b is found among the recent entries, so it adds nothing: the count stays 3
        // and b keeps its place.
        QTest::newRow("same id again") << QStringList{"a", "b", "c", "b"} << QStringList{"c", "b", "a"} << 3;
        // The edge of the search: a is the fifth newest and is still found, so the count stays 5
        // and the order does not change.
        QTest::newRow("oldest of five again")
            << QStringList{"a", "b", "c", "d", "e", "a"} << QStringList{"e", "d", "c", "b", "a"} << 5;
        // One step past that edge: b to f have pushed a out of the newest five, so it is stored
        // again as entry 7 and listed first.
        QTest::newRow("again after five newer")
            << QStringList{"a", "b", "c", "d", "e", "f", "a"} << QStringList{"a", "f", "e", "d", "c"} << 7;
        // Neither letter case nor a trailing space is ignored, so these are three tickets.
        QTest::newRow("ids compare exactly") << QStringList{"a", "A", "a "} << QStringList{"a ", "A", "a"} << 3;
    }

    void appendsAndListsNewestFirst()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, listed);
        QFETCH(int, count);

        UHelvaneSetting setting;
        for (const QString &id : added)
            setting.handleAddTroubleshooting(id, QStringLiteral("token-") + id);

        Entries expected;
        for (const QString &id : listed)
            expected << qMakePair(id, QStringLiteral("token-") + id);
        QCOMPARE(recent(), expected);
        // Read from the store itself, since the list alone cannot tell seven entries from five.
        QCOMPARE(rawValue(QStringLiteral("count")).toInt(), count);
        for (const QString &id : listed)
            QVERIFY(!setting.isNewTroubleshooting(id));
        QVERIFY(setting.isNewTroubleshooting(QStringLiteral("never")));
    }

    void tokensAreNeverInClearText()
    {
        UHelvaneSetting setting;
        setting.handleAddTroubleshooting(QStringLiteral("42"), QStringLiteral("secret-token"));
        // The three escaped bytes are one character in UTF-8, which shows that a token outside
        // ASCII survives being protected and read back.
        setting.handleAddTroubleshooting(QStringLiteral("43"), QString::fromUtf8("\xe4\xb8\xad-token"));
        const QByteArray text = storeText();
        QVERIFY(!text.contains("secret"));
        // Both tokens end in this text, so one search covers them both.
        QVERIFY(!text.contains("-token"));
        // Proves that the entries were written, without which the two searches above would pass on
        // an empty file. Ids stay readable.
        QVERIFY(text.contains("id_1=42"));
        // QSettings returns a byte array for a protected token and a string for a plain one, so
        // the type tells them apart.
        QCOMPARE(rawValue(QStringLiteral("token_1")).type(), QVariant::ByteArray);
        QCOMPARE(rawValue(QStringLiteral("token_2")).type(), QVariant::ByteArray);
        QCOMPARE(recent(), (Entries{{"43", QString::fromUtf8("\xe4\xb8\xad-token")}, {"42", "secret-token"}}));
    }

    void lookedUpTicketHasEmptyToken()
    {
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("77"), QString());
        QCOMPARE(recent(), (Entries{{"77", ""}}));
        // The line end in the searched text makes sure that nothing follows the equals sign: an
        // empty token is stored as it is, not in protected form.
        QVERIFY(storeText().contains("token_1=\n"));
    }

    void earlierVersionTokensAreReadAndProtected()
    {
        QFile fixture(TestPaths::sourceDir() + QStringLiteral("/tests/core/data/storage-earlier.ini"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        writeStore(fixture.readAll());

        const Entries expected{{"1003", QString::fromUtf8("plain-token-\xe4\xb8\x89")},
                               {"1002", ""},
                               {"1001", "plain-token-one"}};
        // This read does more than list: the checks below find the plain tokens replaced in the
        // file by protected ones.
        QCOMPARE(recent(), expected);

        const QByteArray text = storeText();
        QVERIFY(!text.contains("plain-token"));
        QCOMPARE(rawValue(QStringLiteral("token_1")).type(), QVariant::ByteArray);
        QCOMPARE(rawValue(QStringLiteral("token_3")).type(), QVariant::ByteArray);
        // The empty token of entry 2 has nothing to protect and stays an empty string.
        QCOMPARE(rawValue(QStringLiteral("token_2")).toString(), QString());
        QCOMPARE(rawValue(QStringLiteral("count")).toInt(), 3);
        QCOMPARE(rawValue(QStringLiteral("id_3")).toString(), QStringLiteral("1003"));
        // Read a second time from the protected form.
        QCOMPARE(recent(), expected);

        // A new ticket goes on from the converted entries and becomes number 4.
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("1004"), QStringLiteral("new-token"));
        QCOMPARE(rawValue(QStringLiteral("token_4")).type(), QVariant::ByteArray);
        QCOMPARE(recent().first(), qMakePair(QStringLiteral("1004"), QStringLiteral("new-token")));
    }

    void unreadableTokenIsEmpty()
    {
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("1"), QStringLiteral("good"));
        QByteArray opaque = rawValue(QStringLiteral("token_1")).toByteArray();
        // Flips one bit of the last byte. The token must then read as empty, not as garbled text.
        opaque[opaque.size() - 1] = char(opaque.at(opaque.size() - 1) ^ 1);
        {
            // The inner scope makes the settings object write its changes as it is destroyed,
            // before the list is read.
            QSettings settings(storePath(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Troubleshooting/token_1"), opaque);
            // Bytes that the store did not produce, put in by hand as a second entry with its own
            // id and count.
            settings.setValue(QStringLiteral("Troubleshooting/token_2"), QByteArray("\x01short"));
            settings.setValue(QStringLiteral("Troubleshooting/id_2"), QStringLiteral("2"));
            settings.setValue(QStringLiteral("Troubleshooting/count"), 2);
        }
        // Just the tokens are lost; both tickets stay in the list.
        QCOMPARE(recent(), (Entries{{"2", ""}, {"1", ""}}));
    }

    void countThatIsNoNumber_data()
    {
        QTest::addColumn<QByteArray>("count");
        QTest::newRow("text") << QByteArray("abc");
        // The text QSettings itself writes for an invalid QVariant.
        QTest::newRow("invalid") << QByteArray("@Invalid()");
    }

    void countThatIsNoNumber()
    {
        QFETCH(QByteArray, count);
        // Both entries are present and well formed, but the list goes by count, and a count that
        // is no number is taken as 0.
        writeStore("[Troubleshooting]\ncount=" + count + "\nid_1=old\ntoken_1=\nid_2=older\ntoken_2=\n");
        QVERIFY(recent().isEmpty());

        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("new"), QString());
        QCOMPARE(recent(), (Entries{{"new", ""}}));
        // Counting starts again from 0, so the new ticket takes number 1 and overwrites old, while
        // older stays in the file as entry 2, beyond the count.
        QCOMPARE(rawValue(QStringLiteral("count")).toInt(), 1);
        QCOMPARE(rawValue(QStringLiteral("id_2")).toString(), QStringLiteral("older"));
    }

    // Qt's settings report a line they cannot parse, yet write the file.
    void unparsableLineIsNoWriteFailure()
    {
        // The last line opens a group without closing it, which QSettings reports as a format
        // error.
        writeStore("[Troubleshooting]\ncount=1\nid_1=a\ntoken_1=\n[broken\n");
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("b"), QString());
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        // Read from the file alone, to show that the write took place in spite of that error.
        QCOMPARE(fileValue("id_2").toString(), QStringLiteral("b"));
        QCOMPARE(recent(), (Entries{{"b", ""}, {"a", ""}}));
    }

    // A damaged count: only entries that hold an id are listed, reading
    // changes nothing, and the next entry goes past the largest int.
    void largestCountDoesNotOverflow()
    {
        // 2147483647 is the largest int. Of the newest five entries, 2147483645 has an empty id,
        // 2147483647 holds last, and the others are absent, so one ticket is listed.
        const QByteArray text = "[Troubleshooting]\ncount=2147483647\nid_2147483645=\ntoken_2147483645=\n"
                                "id_2147483647=last\ntoken_2147483647=\n";
        writeStore(text);
        UHelvaneSetting setting;
        QVERIFY(!setting.isNewTroubleshooting(QStringLiteral("last")));
        // The blank entry must not count as a match for an empty id.
        QVERIFY(setting.isNewTroubleshooting(QString()));
        QCOMPARE(recent(), (Entries{{"last", ""}}));
        // Compared byte for byte: listing a damaged store must not tidy it up.
        QCOMPARE(storeText(), text);

        setting.handleAddTroubleshooting(QStringLiteral("next"), QString());
        // 2147483647 + 1 needs 64 bits; in an int the new number would not fit.
        QCOMPARE(rawValue(QStringLiteral("id_2147483648")).toString(), QStringLiteral("next"));
        QCOMPARE(recent(), (Entries{{"next", ""}, {"last", ""}}));
        // An empty id is no ticket.
        setting.handleAddTroubleshooting(QString(), QStringLiteral("t"));
        // Still the count from the addition before, so the empty id was dropped without using up a
        // number.
        QCOMPARE(rawValue(QStringLiteral("count")).toLongLong(), 2147483648LL);
    }

    void dnsServers()
    {
        UHelvaneSetting setting;
        setting.setDnsServer(0, QStringLiteral("10.0.0.53"));
        setting.setDnsServer(1, QStringLiteral("10.0.1.53"));
        // There are two servers, 0 and 1. Setting another index stores nothing, and reading one
        // gives an empty string.
        setting.setDnsServer(2, QStringLiteral("10.0.2.53"));
        QCOMPARE(setting.dnsServer(0), QStringLiteral("10.0.0.53"));
        QCOMPARE(setting.dnsServer(1), QStringLiteral("10.0.1.53"));
        QCOMPARE(setting.dnsServer(2), QString());
        QCOMPARE(setting.dnsServer(-1), QString());
        const QByteArray text = storeText();
        QVERIFY(text.contains("dns_preferred=10.0.0.53"));
        QVERIFY(text.contains("dns_alternate=10.0.1.53"));
        QVERIFY(!text.contains("10.0.2.53"));
    }

    void emptyGroupGivesNoEngine()
    {
        // The result tests as false for an empty group name, so a caller has to check it before
        // use.
        QVERIFY(!BStorage::instance()->engine(QString()));
    }

    void storeFilesAreOwnerOnly_data()
    {
        QTest::addColumn<bool>("openFileBefore");
        QTest::newRow("new file") << false;
        QTest::newRow("file open to everyone") << true;
    }

    void storeFilesAreOwnerOnly()
    {
        QFETCH(bool, openFileBefore);
        if (openFileBefore) {
            writeStore("[Troubleshooting]\ncount=0\n");
            // Read and write for everyone. It is set after the file exists, so the next write has
            // to narrow an open file, not just create a closed one.
            QVERIFY(QFile::setPermissions(storePath(), QFileDevice::Permissions(0x6666)));
        }
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("1"), QStringLiteral("t"));
        QVERIFY(storeText().contains("id_1=1"));
        const int ownerOnly = int(QFile::ReadUser | QFile::WriteUser);
        // The mask drops the owner digit, because Qt reports the current user's rights in the user
        // digit as well.
        QCOMPARE(int(QFileInfo(storePath()).permissions() & 0x0777), ownerOnly);
        // The folder was opened to everyone in initTestCase(); it keeps the execute right, without
        // which its files could not be reached.
        QCOMPARE(int(QFileInfo(BBrowserPath::instance()->dataPath()).permissions() & 0x0777),
                 ownerOnly | int(QFile::ExeUser));
    }

    // The data folder on a small file system that fills up or turns
    // read-only: what could not be written is still listed in this run, told
    // once, and written with the next ticket once there is room again.
    void failedWriteKeepsTheEntry_data() { FailingDataFolder::addRows(); }

    void failedWriteKeepsTheEntry()
    {
        QFETCH(bool, readOnly);
        // Lets changes still waiting go out before the data folder changes underneath them.
        flush();
        FailingDataFolder disk(readOnly);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("needs a file system of its own (root): ") + SmallFileSystem::error()));
        // Flushing within each step settles whether its write worked before the test asks for the
        // outcome.
        const auto add = [](const QString &id) {
            UHelvaneSetting().handleAddTroubleshooting(id, QStringLiteral("t") + id);
            flush();
        };

        add("1");
        add("2");
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        QVERIFY(disk.fail());
        add("3");
        // Ticket 3 is not on the disk, yet it is listed and counts as known for the rest of the
        // run.
        QCOMPARE(recent(), (Entries{{"3", "t3"}, {"2", "t2"}, {"1", "t1"}}));
        QVERIFY(!UHelvaneSetting().isNewTroubleshooting(QStringLiteral("3")));
        // What a restart would find.
        QCOMPARE(fileValue("count").toInt(), 2);
        // The first call returns the failure and clears it, so the second one returns false.
        QVERIFY(UHelvaneSetting::takeWriteFailure());
        QVERIFY(!UHelvaneSetting::takeWriteFailure());

        add("4");
        // Ticket 4 fails as well, but the user has been told already and no good write came
        // between.
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        QCOMPARE(recent(), (Entries{{"4", "t4"}, {"3", "t3"}, {"2", "t2"}, {"1", "t1"}}));
        QCOMPARE(fileValue("count").toInt(), 2);

        QVERIFY(disk.mend());
        add("5");
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        // The write of ticket 5 carries 3 and 4 along, so the count in the file goes from 2
        // straight to 5.
        QCOMPARE(fileValue("count").toInt(), 5);
        for (int entry = 1; entry <= 5; ++entry)
            QCOMPARE(fileValue(QStringLiteral("id_%1").arg(entry)).toString(), QString::number(entry));
        QCOMPARE(recent(), (Entries{{"5", "t5"}, {"4", "t4"}, {"3", "t3"}, {"2", "t2"}, {"1", "t1"}}));

        // A failure after a good write is a new one, told again; a look-up of
        // a stored ticket is a change too, and writes what waits.
        QVERIFY(disk.fail());
        add("6");
        QVERIFY(UHelvaneSetting::takeWriteFailure());
        QVERIFY(disk.mend());
        // The same ticket again adds no entry, as the count of 6 shows, but it sets off the write
        // that had failed.
        add("6");
        QCOMPARE(fileValue("count").toInt(), 6);
        QCOMPARE(fileValue("id_6").toString(), QStringLiteral("6"));
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        // cleanup() runs after the disk object is destroyed, so the store is removed here while
        // that object still exists.
        QVERIFY(QFile::remove(storePath()));
    }

    // A DNS server that could not be written is kept for this run, told
    // once, and written with the next write of the store.
    void failedDnsWriteIsKept_data() { FailingDataFolder::addRows(); }

    void failedDnsWriteIsKept()
    {
        QFETCH(bool, readOnly);
        flush();
        FailingDataFolder disk(readOnly);
        if (!disk.isMounted())
            QSKIP(qPrintable(QStringLiteral("needs a file system of its own (root): ") + SmallFileSystem::error()));
        UHelvaneSetting setting;
        setting.setDnsServer(0, QStringLiteral("10.0.0.53"));
        flush();
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        // The value known to be on disk, which the file must still hold after the failed writes
        // below.
        QCOMPARE(fileValue("dns_preferred").toString(), QStringLiteral("10.0.0.53"));

        QVERIFY(disk.fail());
        setting.setDnsServer(0, QStringLiteral("10.0.0.54"));
        setting.setDnsServer(1, QStringLiteral("10.0.1.54"));
        flush();
        QVERIFY(UHelvaneSetting::takeWriteFailure());
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        // The new servers apply at once for this run, although the file still has the old one.
        QCOMPARE(setting.dnsServer(0), QStringLiteral("10.0.0.54"));
        QCOMPARE(setting.dnsServer(1), QStringLiteral("10.0.1.54"));
        QCOMPARE(fileValue("dns_preferred").toString(), QStringLiteral("10.0.0.53"));

        QVERIFY(disk.mend());
        // A change that has nothing to do with DNS servers still writes both waiting values, since
        // they go to the same store.
        setting.handleAddTroubleshooting(QStringLiteral("1"), QStringLiteral("t1"));
        flush();
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        QCOMPARE(fileValue("dns_preferred").toString(), QStringLiteral("10.0.0.54"));
        QCOMPARE(fileValue("dns_alternate").toString(), QStringLiteral("10.0.1.54"));
        QCOMPARE(fileValue("id_1").toString(), QStringLiteral("1"));
        // No copy, lock or half-written file is left behind.
        QStringList left = QDir(BBrowserPath::instance()->dataPath()).entryList(QDir::Files | QDir::Hidden);
        // Protecting the token t1 needs the key, so this file is expected; the store must be the
        // one other file.
        left.removeOne(QStringLiteral("storage.key"));
        QCOMPARE(left, QStringList{"storage.ini"});

        // A failure mended by the next write, before anyone asked, lost
        // nothing and is not told.
        QVERIFY(disk.fail());
        setting.setDnsServer(0, QStringLiteral("10.0.0.55"));
        QVERIFY(disk.mend());
        setting.setDnsServer(1, QStringLiteral("10.0.1.55"));
        QVERIFY(!UHelvaneSetting::takeWriteFailure());
        QCOMPARE(fileValue("dns_preferred").toString(), QStringLiteral("10.0.0.55"));
        QVERIFY(QFile::remove(storePath()));
    }

    void keyFileIsOwnerOnly()
    {
        // The token is not empty, so it has to be protected, and for that the key file must exist.
        // With the umask at 0, narrow rights can come only from the code that makes the file.
        UHelvaneSetting().handleAddTroubleshooting(QStringLiteral("1"), QStringLiteral("t"));
        const QString folder = BBrowserPath::instance()->dataPath();
        const QFileInfo key(folder + QStringLiteral("/storage.key"));
        QVERIFY(key.exists());
        QCOMPARE(key.size(), qint64(32));
        QCOMPARE(int(key.permissions() & 0x0777), int(QFile::ReadUser | QFile::WriteUser));
        QCOMPARE(int(QFileInfo(folder).permissions() & 0x0777),
                 int(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    }
};

SMALL_FILE_SYSTEM_TEST_MAIN(TestUHelvaneSetting, QCoreApplication)
#include "tst_uhelvanesetting.moc"
