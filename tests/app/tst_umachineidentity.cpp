/*
 * Checks how network interfaces, a host name and a user name become one identity of 40 hex digits.
 * The table passes made-up interface records to machineIdentity() and compares the result with
 * fixed digests of address, host and user joined by underscores. The form without arguments reads
 * the real machine, so it is checked only for its shape and for giving the same answer twice.
 */
#include "umachineidentity.h"

#include <QRegularExpression>
#include <QtTest>

// Lets the list type be stored in a QVariant, which the test table's column and QFETCH need.
Q_DECLARE_METATYPE(QList<UInterfaceRecord>)

namespace {

UInterfaceRecord loopBack()
{
    return {1, QStringLiteral("00:00:00:00:00:00"), true};
}

// Leaves the loopback flag false, so a row with a zero or missing address tests the address check
// alone.
UInterfaceRecord ethernet(int index, const QString &address)
{
    return {index, address, false};
}

} // namespace

class TestUMachineIdentity : public QObject
{
    Q_OBJECT

private slots:
    // Expected digests are SHA-1 of the UTF-8 text, computed outside Qt.
    void rule_data()
    {
        QTest::addColumn<QList<UInterfaceRecord>>("interfaces");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("userName");
        // Not compared with anything: it appears in the failure message, to show which text the
        // expected digest belongs to.
        QTest::addColumn<QString>("hashedText");
        QTest::addColumn<QString>("identity");

        const QString desk = QStringLiteral("desk");
        const QString alice = QStringLiteral("alice");
        const QString nic = QStringLiteral("52:54:00:12:34:56");
        const QString nicIdentity = QStringLiteral("fd5682b7f8605efe6325e6ec3b0ac4097deec85e");

        QTest::newRow("loopback skipped")
            << QList<UInterfaceRecord>{loopBack(), ethernet(2, nic)} << desk << alice
            << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        // Index 3 wins over index 7 although it is listed later. The loopback has the lowest index
        // of all, 1, and still does not count.
        QTest::newRow("lowest index wins, not list order")
            << QList<UInterfaceRecord>{ethernet(7, QStringLiteral("02:00:00:00:00:01")),
                                       ethernet(3, nic), loopBack()}
            << desk << alice << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        QTest::newRow("only adapter listed first")
            << QList<UInterfaceRecord>{ethernet(9, nic), loopBack()} << desk << alice
            << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        // Index 2 would win by number, but its address is all zeros, so the choice falls to index
        // 5.
        QTest::newRow("all-zero address on a non-loopback interface skipped")
            << QList<UInterfaceRecord>{ethernet(2, QStringLiteral("00:00:00:00:00:00")),
                                       ethernet(5, QStringLiteral("02:00:00:00:00:01"))}
            << desk << alice << "02:00:00:00:00:01_desk_alice"
            << QStringLiteral("e9ac4ad1d67f05f386e547cebdcae8662798dd16");
        // The empty address at index 1 is passed over in favour of index 4.
        QTest::newRow("interface without address skipped")
            << QList<UInterfaceRecord>{ethernet(1, QString()), ethernet(4, nic)} << desk << alice
            << "52:54:00:12:34:56_desk_alice" << nicIdentity;
        // Without an address the first part is empty but its separator stays, so the hashed text
        // begins with an underscore.
        QTest::newRow("no usable interface")
            << QList<UInterfaceRecord>{loopBack()} << desk << alice << "_desk_alice"
            << QStringLiteral("9a3c1693dfef18b224117d7b36c861baf60f0567");
        // The host name lies outside Latin-1, so hashing it in that encoding would give other
        // bytes and another digest.
        QTest::newRow("names hashed as UTF-8")
            << QList<UInterfaceRecord>{} << QStringLiteral("主机") << alice << "_主机_alice"
            << QStringLiteral("10cc531e99e87c9d02715071261df56234ff63b5");
        // Both separators stay when the names are empty, hence the two underscores at the end.
        QTest::newRow("empty names")
            << QList<UInterfaceRecord>{ethernet(2, nic)} << QString() << QString()
            << "52:54:00:12:34:56__" << QStringLiteral("981f7c16e876f2c24c40c0b052df533fc7cff054");
    }

    void rule()
    {
        QFETCH(QList<UInterfaceRecord>, interfaces);
        QFETCH(QString, hostName);
        QFETCH(QString, userName);
        QFETCH(QString, hashedText);
        QFETCH(QString, identity);
        const QString actual = machineIdentity(interfaces, hostName, userName);
        QVERIFY2(actual == identity, qPrintable(QStringLiteral("expected the digest of \"%1\", got %2")
                                                    .arg(hashedText, actual)));
    }

    void thisMachineIsStable()
    {
        const QString identity = machineIdentity();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(identity).hasMatch());
        QCOMPARE(machineIdentity(), identity);
    }
};

QTEST_GUILESS_MAIN(TestUMachineIdentity)
#include "tst_umachineidentity.moc"
