/*
 * Checks how a machine gets its identity: from the machine id and the user name where the id is
 * usable, otherwise from a network adapter's address with the host and user names. Two tests feed
 * tables of fixed input to identityFromMachineId() and identityFromAdapters(). The other two take
 * the identity of the real machine, in this process or from the identitydump program in a network
 * namespace, and use the same two functions to work out what it should be.
 */
#include "netnamespace.h"
#include "testpaths.h"
#include "umachineidentity.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

// Lets a list of records be a column of test data and be fetched from a row by type.
Q_DECLARE_METATYPE(QList<UInterfaceRecord>)

namespace {

// Index 1 is lower than the other indexes in most rows, so these rows fail if loopback is not
// passed over.
UInterfaceRecord loopBack()
{
    return {1, QStringLiteral("00:00:00:00:00:00"), true};
}

// The index decides which adapter is chosen, so the rows vary it apart from the order in the list.
UInterfaceRecord ethernet(int index, const QString &address)
{
    return {index, address, false};
}

QString userName()
{
    // Looks up the effective user in the password database and not in the environment. The
    // comparisons with real identities hold only while this gives the name the program itself
    // uses. A user without an entry gives an empty name.
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromUtf8(entry->pw_name) : QString();
}

// Returns the text as the file holds it, line end included. An unreadable file gives empty text,
// for which identityFromMachineId() returns no identity, and the callers then leave out their
// comparison.
QByteArray machineIdText()
{
    QFile file(QStringLiteral("/etc/machine-id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUMachineIdentity : public QObject
{
    Q_OBJECT

private slots:
    // Expected identities are HMAC-SHA256 (key: the machine id's 16 bytes;
    // message: the program's key, then the user name in UTF-8), first 20
    // bytes, computed outside Qt. They must never change: the service knows
    // a machine's tickets by them.
    void fromMachineId_data()
    {
        QTest::addColumn<QByteArray>("machineId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("identity");

        // 32 hexadecimal digits, which make the 16 bytes of the key.
        const QByteArray id = "0123456789abcdef0123456789abcdef";
        const QString alice = QStringLiteral("084f0093d9285e2205a523d276861d3e9e1bdd7e");
        // The first three rows expect one identity: a line end and the case of the digits must not
        // change it.
        QTest::newRow("as the file holds it") << id + "\n" << "alice" << alice;
        QTest::newRow("without the line end") << id << "alice" << alice;
        QTest::newRow("upper-case digits") << id.toUpper() + "\n" << "alice" << alice;
        QTest::newRow("another user") << id << "bob" << "cf9740883d37a1d695b75f79d2687284b95ce95f";
        QTest::newRow("user name in UTF-8") << id << "玩家" << "fae9c931b412d718b0a229eb9f6f3a3af3e1f7ff";
        // A missing user name is no error; the id alone still gives an identity.
        QTest::newRow("no user name") << id << "" << "ed7af73e8805e60e26a15bfbeef465bb4de0306b";
        QTest::newRow("another machine")
            << QByteArray("fedcba9876543210fedcba9876543210\n") << "alice"
            << "51c18b05ccb6a52f94f73ce9995fd043b103d6ce";
        // From here on the id is unusable, and the expected identity is empty. That result is what
        // sends the program on to the adapter rule.
        QTest::newRow("first boot") << QByteArray("uninitialized\n") << "alice" << "";
        QTest::newRow("empty file") << QByteArray() << "alice" << "";
        QTest::newRow("all zero") << QByteArray(32, '0') << "alice" << "";
        // This row and the next are one digit to either side of the valid length of 32.
        QTest::newRow("31 digits") << id.left(31) << "alice" << "";
        QTest::newRow("33 digits") << id + "0" << "alice" << "";
        // The length is right, so only a check of the digits themselves can refuse it.
        QTest::newRow("not hexadecimal") << id.left(31) + "g" << "alice" << "";
        // 36 characters: hyphens are not removed to make the id fit.
        QTest::newRow("a UUID with hyphens")
            << QByteArray("01234567-89ab-cdef-0123-456789abcdef") << "alice" << "";
    }

    void fromMachineId()
    {
        QFETCH(QByteArray, machineId);
        QFETCH(QString, userName);
        QFETCH(QString, identity);
        QCOMPARE(identityFromMachineId(machineId, userName), identity);
    }

    // Expected digests are SHA-1 of the UTF-8 text, computed outside Qt.
    void fromAdapters_data()
    {
        QTest::addColumn<QList<UInterfaceRecord>>("interfaces");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("userName");
        // Used in the failure message alone; it shows which text the expected digest was made
        // from.
        QTest::addColumn<QString>("hashedText");
        QTest::addColumn<QString>("identity");

        const QString desk = QStringLiteral("desk");
        const QString alice = QStringLiteral("alice");
        const QString nic = QStringLiteral("52:54:00:12:34:56");
        // The digest of 52:54:00:12:34:56_desk_alice, expected wherever this adapter is the one
        // chosen, whatever else is in the list.
        const QString nicIdentity = QStringLiteral("fd5682b7f8605efe6325e6ec3b0ac4097deec85e");

        QTest::newRow("loopback skipped")
            << QList<UInterfaceRecord>{loopBack(), ethernet(2, nic)} << desk << alice
            << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        // The indexes are 7, 3 and 1. Loopback has 1 and is out, so 3 wins although 7 comes first.
        QTest::newRow("lowest index wins, not list order")
            << QList<UInterfaceRecord>{ethernet(7, QStringLiteral("02:00:00:00:00:01")),
                                       ethernet(3, nic), loopBack()}
            << desk << alice << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        QTest::newRow("only adapter listed first")
            << QList<UInterfaceRecord>{ethernet(9, nic), loopBack()} << desk << alice
            << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        // Index 2 is lower, but its address is all zeros, so the adapter with index 5 is taken.
        // The address is judged apart from the loopback flag.
        QTest::newRow("all-zero address on a non-loopback interface skipped")
            << QList<UInterfaceRecord>{ethernet(2, QStringLiteral("00:00:00:00:00:00")),
                                       ethernet(5, QStringLiteral("02:00:00:00:00:01"))}
            << desk << alice << "02:00:00:00:00:01_desk_alice"
            << QStringLiteral("e9ac4ad1d67f05f386e547cebdcae8662798dd16");
        QTest::newRow("interface without address skipped")
            << QList<UInterfaceRecord>{ethernet(1, QString()), ethernet(4, nic)} << desk << alice
            << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        // Without an address the first part is empty but its separator stays, so the text is
        // _desk_alice.
        QTest::newRow("no usable interface")
            << QList<UInterfaceRecord>{loopBack()} << desk << alice << "_desk_alice"
            << QStringLiteral("9a3c1693dfef18b224117d7b36c861baf60f0567");
        QTest::newRow("names hashed as UTF-8")
            << QList<UInterfaceRecord>{} << QStringLiteral("主机") << alice << "_主机_alice"
            << QStringLiteral("10cc531e99e87c9d02715071261df56234ff63b5");
        // Both separators stay when the names are empty, which keeps the three parts in fixed
        // places.
        QTest::newRow("empty names")
            << QList<UInterfaceRecord>{ethernet(2, nic)} << QString() << QString()
            << "52:54:00:12:34:56__" << QStringLiteral("981f7c16e876f2c24c40c0b052df533fc7cff054");
    }

    void fromAdapters()
    {
        QFETCH(QList<UInterfaceRecord>, interfaces);
        QFETCH(QString, hostName);
        QFETCH(QString, userName);
        QFETCH(QString, hashedText);
        QFETCH(QString, identity);
        const QString actual = identityFromAdapters(interfaces, hostName, userName);
        // A bare comparison would show two digests that tell a reader nothing, so the message
        // names the hashed text.
        QVERIFY2(actual == identity, qPrintable(QStringLiteral("expected the digest of \"%1\", got %2")
                                                    .arg(hashedText, actual)));
    }

    void thisMachineIsStable()
    {
        const QString identity = machineIdentity();
        // 40 lower-case digits are 20 bytes, the length under both rules, so this holds with or
        // without a machine id.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(identity).hasMatch());
        QCOMPARE(machineIdentity(), identity);
        // Checked last, so a machine without a usable id is still tested for form and stability
        // before the skip.
        const QString fromFile = identityFromMachineId(machineIdText(), userName());
        if (fromFile.isEmpty())
            QSKIP("this machine has no usable /etc/machine-id");
        QCOMPARE(identity, fromFile);
    }

    // The program in a network namespace of its own, while a USB or dock
    // adapter comes and goes (a veth pair, both ends with one address, in a
    // namespace that has no other adapter). With the machine id hidden, only
    // the adapter rule is left, which changes.
    void adaptersComingAndGoing_data()
    {
        QTest::addColumn<bool>("hideMachineId");
        QTest::newRow("with the machine id") << false;
        QTest::newRow("without a machine id") << true;
    }

    void adaptersComingAndGoing()
    {
        QFETCH(bool, hideMachineId);
        NetNamespace ns(QStringLiteral("hvid"));
        if (!ns.isValid())
            QSKIP(qPrintable(QStringLiteral("needs the right to create network namespaces (root): ") + ns.error()));
        // Stands in for the machine id when that is hidden. Empty text gives no identity, as the
        // empty file row above shows. The file must exist until the last identity() call has
        // returned.
        QTemporaryFile empty;
        QVERIFY(empty.open());

        // Runs the program once and returns the identity it prints. It starts anew each time, so
        // nothing kept in memory can hide a change of adapters.
        const auto identity = [&]() -> QString {
            // With exec the shell becomes the program, so the exit code checked below is the
            // program's own.
            QString command = QStringLiteral("exec '%1'").arg(TestPaths::binaryDir() + QStringLiteral("/tests/core/identitydump"));
            if (hideMachineId) {
                // Over both files the program reads; the namespace's own mounts go with it.
                command = QStringLiteral("mount --bind '%1' /etc/machine-id && "
                                         "{ ! [ -e /var/lib/dbus/machine-id ] || mount --bind '%1' /var/lib/dbus/machine-id; } && ")
                              .arg(empty.fileName())
                          + command;
            }
            // The private mount namespace keeps the bind mounts away from the rest of the system,
            // and they vanish when the process ends.
            const QStringList program = ns.execCommand(
                QStringLiteral("unshare"), {"--mount", "--propagation", "private", "sh", "-c", command});
            QProcess process;
            process.start(program.first(), program.mid(1));
            // A timeout of 30 seconds or a non-zero exit gives a text instead of an identity. It
            // fails the pattern check on the first run, which then prints the error output.
            if (!process.waitForFinished(30000) || process.exitCode() != 0)
                return QStringLiteral("failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
            return QString::fromLatin1(process.readAllStandardOutput().trimmed());
        };

        const QString before = identity();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(before).hasMatch(), qPrintable(before));
        const QString address = QStringLiteral("02:00:5e:10:20:30");
        // A veth pair adds two interfaces. With the same address on both, the identity does not
        // depend on which end has the lower index.
        QVERIFY(ns.ip({"link", "add", "dock0", "address", address, "type", "veth", "peer", "name", "pdock0",
                       "address", address}));
        const QString withAdapter = identity();
        // Deleting one end removes its peer too, so the namespace is back to loopback alone.
        QVERIFY(ns.ip({"link", "delete", "dock0"}));
        const QString after = identity();

        QCOMPARE(after, before);
        if (hideMachineId) {
            // The address was given in lower case, but the program hashes it in upper case. Index
            // 2 is arbitrary here, as the list has one adapter.
            const QString adapterRule = identityFromAdapters({ethernet(2, address.toUpper())},
                                                             QSysInfo::machineHostName(), userName());
            QCOMPARE(withAdapter, adapterRule);
            // Shows that the adapter was really seen; otherwise the equality of before and after
            // would prove nothing.
            QVERIFY(withAdapter != before);
        } else {
            // With the machine id in view, the same adapter must make no difference.
            QCOMPARE(withAdapter, before);
            if (!identityFromMachineId(machineIdText(), userName()).isEmpty())
                QCOMPARE(before, identityFromMachineId(machineIdText(), userName()));
        }
    }
};

QTEST_GUILESS_MAIN(TestUMachineIdentity)
#include "tst_umachineidentity.moc"
