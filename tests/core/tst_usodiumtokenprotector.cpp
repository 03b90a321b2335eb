/*
 * Checks that USodiumTokenProtector turns a token into an opaque form and back, refuses altered
 * forms and foreign keys, and looks after its key file. The tests share one temporary folder, so
 * each test names key files of its own, and data rows that reuse a name also reuse the key made by
 * an earlier row. The expected layout is one version byte, a 24-byte nonce, a 16-byte MAC and then
 * the ciphertext. The damaged-key tests plant a bad key file first and then look at what was
 * warned, moved and created.
 */
#include "usodiumtokenprotector.h"

#include <QtTest>

namespace {

// Version byte plus nonce, so the MAC starts at offset 25 and the ciphertext at 25 + 16 = 41.
const int HeaderSize = 1 + 24;
const int MacSize = 16;

// Gathers the warnings given while it lives.
class Warnings
{
public:
    Warnings() { m_previous = qInstallMessageHandler(&Warnings::handle); }
    ~Warnings() { qInstallMessageHandler(m_previous); }
    // Static because a Qt message handler is a plain function without an object. The list
    // therefore outlives each Warnings object and keeps old texts until a test clears it.
    static QStringList &texts()
    {
        static QStringList list;
        return list;
    }

private:
    // Other message types are dropped while this handler is installed, as nothing is passed on to
    // m_previous.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            texts() << text;
    }
    QtMessageHandler m_previous;
};

}

class TestUSodiumTokenProtector : public QObject
{
    Q_OBJECT

private:
    // Removed with its content when the test object goes, so no key outlasts the run.
    QTemporaryDir m_dir;

    QString keyPath(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("token") << QByteArray("0123456789abcdef0123456789abcdef");
        QTest::newRow("UTF-8") << QByteArray("\xe4\xb8\xad\xe6\x96\x87");
        QTest::newRow("empty") << QByteArray();
        // The explicit length matters: without it the array would end at the zero byte and hold
        // only "a".
        QTest::newRow("zero bytes") << QByteArray("a\0b", 3);
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);

        USodiumTokenProtector protector(keyPath(QStringLiteral("roundtrip.key")));
        const QByteArray opaque = protector.protect(plain);
        // The ciphertext is as long as the plain text: the 32-byte token gives 25 + 16 + 32 = 73
        // bytes, the empty one 41.
        QCOMPARE(opaque.size(), HeaderSize + MacSize + plain.size());
        QCOMPARE(opaque.at(0), char(1));
        // An empty array counts as contained in any other, so the empty row has to skip this
        // check.
        if (!plain.isEmpty())
            QVERIFY(!opaque.contains(plain));

        // Filled beforehand so that the empty row passes only if unprotect() really overwrites the
        // output.
        QByteArray read("stale");
        QVERIFY(protector.unprotect(opaque, &read));
        QCOMPARE(read, plain);

        // Another instance over the same key file reads it too.
        USodiumTokenProtector other(keyPath(QStringLiteral("roundtrip.key")));
        QVERIFY(other.unprotect(opaque, &read));
        QCOMPARE(read, plain);
    }

    // Equal texts under the same key must differ once protected, which holds only if a new nonce
    // is taken for each call.
    void nonceIsFresh()
    {
        USodiumTokenProtector protector(keyPath(QStringLiteral("nonce.key")));
        QVERIFY(protector.protect("same") != protector.protect("same"));
    }

    void changedFormIsRefused_data()
    {
        // In both columns -1 means "leave this alone", so a row either flips a byte or shortens
        // the form.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("newSize");

        QTest::newRow("version") << 0 << -1;
        QTest::newRow("nonce") << 5 << -1;
        QTest::newRow("MAC") << HeaderSize + 3 << -1;
        // "a-token" has 7 bytes, so the whole form has 48 and offset 43 is the third ciphertext
        // byte.
        QTest::newRow("ciphertext") << HeaderSize + MacSize + 2 << -1;
        QTest::newRow("cut") << -1 << HeaderSize + MacSize + 2;
        // Leaves 29 bytes, the header and only 4 of the 16 MAC bytes, so a length check must come
        // before the MAC is read.
        QTest::newRow("shorter than a MAC") << -1 << HeaderSize + 4;
        QTest::newRow("empty") << -1 << 0;
    }

    void changedFormIsRefused()
    {
        QFETCH(int, position);
        QFETCH(int, newSize);

        USodiumTokenProtector protector(keyPath(QStringLiteral("changed.key")));
        QByteArray opaque = protector.protect("a-token");
        // XOR with a nonzero value changes the byte whatever the random content is; the version
        // byte 1 becomes 0x21.
        if (position >= 0)
            opaque[position] = char(opaque.at(position) ^ 0x20);
        if (newSize >= 0)
            opaque.truncate(newSize);
        // A refused form must leave the caller's output as it was, not emptied or half written.
        QByteArray read("untouched");
        QVERIFY(!protector.unprotect(opaque, &read));
        QCOMPARE(read, QByteArray("untouched"));
    }

    void keyFileIsCreatedOwnerOnly()
    {
        // Neither "new" nor "inner" exists yet, so protect() has to create both folders before the
        // key file.
        const QString folder = m_dir.path() + QStringLiteral("/new/inner");
        USodiumTokenProtector protector(folder + QStringLiteral("/storage.key"));
        QVERIFY(!protector.protect("x").isEmpty());

        const QFileInfo key(folder + QStringLiteral("/storage.key"));
        QCOMPARE(key.size(), qint64(32));
        // Qt's permission flags use one hex digit per class, so the mask is 0x0777, not octal. It
        // drops the separate Owner digit and leaves 0x0600 for the file, 0x0700 for the folder
        // below.
        QCOMPARE(int(key.permissions() & 0x0777), int(QFile::ReadUser | QFile::WriteUser));
        QCOMPARE(int(QFileInfo(folder).permissions() & 0x0777),
                 int(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    }

    void readingDoesNotCreateAKey()
    {
        USodiumTokenProtector writer(keyPath(QStringLiteral("writer.key")));
        const QByteArray opaque = writer.protect("a-token");

        // The form comes from a working writer, so the missing key is the only reason to refuse
        // it.
        USodiumTokenProtector reader(keyPath(QStringLiteral("missing.key")));
        QByteArray read;
        QVERIFY(!reader.unprotect(opaque, &read));
        QVERIFY(!QFile::exists(keyPath(QStringLiteral("missing.key"))));
    }

    void anotherKeyIsRefused()
    {
        USodiumTokenProtector first(keyPath(QStringLiteral("first.key")));
        USodiumTokenProtector second(keyPath(QStringLiteral("second.key")));
        QByteArray read;
        // Gives second a key file first. Otherwise the next line would pass merely because no key
        // exists, not because the key is a different one.
        QVERIFY(!second.protect("x").isEmpty());
        QVERIFY(!second.unprotect(first.protect("a-token"), &read));
    }

    void damagedKeyFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty") << QByteArray() << "file";
        // 31 and 33 bytes lie on either side of the valid 32. The link row has the right size, so
        // it must be refused for being a link.
        QTest::newRow("short") << QByteArray(31, 'k') << "file";
        QTest::newRow("long") << QByteArray(33, 'k') << "file";
        QTest::newRow("a folder") << QByteArray() << "folder";
        QTest::newRow("a link") << QByteArray(32, 'k') << "link";
    }

    void damagedKeyFileIsSetAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);

        // The row's tag in the name gives each row a path of its own, so the plain ".damaged" name
        // is still free.
        const QString path = keyPath(QStringLiteral("damaged-%1.key").arg(QTest::currentDataTag()));
        const QString kept = path + QStringLiteral(".damaged");
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            // For the link row the content goes into a separate target file and the key path
            // becomes a link to it.
            const QString file = kind == QLatin1String("link") ? path + QStringLiteral(".target") : path;
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(content);
            out.close();
            if (kind == QLatin1String("link"))
                QVERIFY(QFile::link(file, path));
        }

        // Warned once; the new key protects and opens tokens.
        Warnings::texts().clear();
        QByteArray read;
        {
            // The inner block ends the capture before the results are compared, and restores the
            // previous handler even if a check returns early.
            Warnings warnings;
            USodiumTokenProtector protector(path);
            // The form starts with version 1 and, at 64 bytes, is longer than the minimum of 41,
            // so its outer shape alone does not rule it out.
            QVERIFY(!protector.unprotect(QByteArray(64, '\1'), &read));
            const QByteArray opaque = protector.protect("a-token");
            QVERIFY(!opaque.isEmpty());
            QVERIFY(protector.unprotect(opaque, &read));
            QVERIFY(!protector.protect("another").isEmpty());
        }
        QCOMPARE(read, QByteArray("a-token"));
        // Four calls went through the one protector, yet the bad key file may be reported only
        // once.
        QCOMPARE(Warnings::texts().size(), 1);
        QVERIFY2(Warnings::texts().first().contains(kept), qPrintable(Warnings::texts().first()));
        const QFileInfo key(path);
        // isFile() follows links and would also accept a link to a file, hence the second
        // condition.
        QVERIFY(key.isFile() && !key.isSymLink());
        QCOMPARE(key.size(), qint64(32));
        QCOMPARE(int(key.permissions() & 0x0777), int(QFile::ReadUser | QFile::WriteUser));

        // The damaged one is kept for the user, as it was.
        const QFileInfo aside(kept);
        QCOMPARE(aside.isSymLink(), kind == QLatin1String("link"));
        QCOMPARE(aside.isDir(), kind == QLatin1String("folder"));
        // Only these rows have bytes to compare at the kept path itself; for the others the kind
        // checked above is enough.
        if (kind == QLatin1String("file")) {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    void secondDamagedKeyFileKeepsTheFirst()
    {
        const QString path = keyPath(QStringLiteral("twice.key"));
        // The first pass moves its file to ".damaged". The second finds that name taken and must
        // use ".damaged-2" instead of overwriting it.
        for (const QByteArray &content : {QByteArray("first"), QByteArray("second")}) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(content);
            out.close();
            // Also an expectation: the test fails if no matching warning arrives in this pass.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged")));
            QByteArray read;
            QVERIFY(!USodiumTokenProtector(path).unprotect(QByteArray(64, '\1'), &read));
        }
        QFile first(path + QStringLiteral(".damaged"));
        QFile second(path + QStringLiteral(".damaged-2"));
        QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first"));
        QCOMPARE(second.readAll(), QByteArray("second"));
        // Reading makes no key.
        QVERIFY(!QFile::exists(path));
    }
};

// Runs without a GUI, so no display is needed. The moc include below is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUSodiumTokenProtector)
#include "tst_usodiumtokenprotector.moc"
