#include "utargetcheck.h"

#include <QtTest>

class TestUTargetCheck : public QObject
{
    Q_OBJECT

private slots:
    void ipv4OrHostName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("plain address") << "1.2.3.4" << true;
        QTest::newRow("highest address") << "255.255.255.255" << true;
        QTest::newRow("leading zeros") << "01.02.03.04" << false;
        QTest::newRow("octal-looking part") << "010.0.0.1" << false;
        QTest::newRow("zeros") << "0.0.0.0" << true;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("octet over 255") << "256.1.1.1" << false;
        QTest::newRow("three octets") << "1.2.3" << false;
        QTest::newRow("host name") << "ab.example.com" << true;
        QTest::newRow("hyphen inside a label") << "my-site.example.com" << true;
        QTest::newRow("one-letter label") << "a.example.com" << true;
        QTest::newRow("one-letter labels") << "a.b.cd" << true;
        QTest::newRow("digits-only label") << "1.example.com" << true;
        QTest::newRow("hyphen ends a label") << "ab-.example.com" << false;
        QTest::newRow("empty label") << "ab..example.com" << false;
        QTest::newRow("63-character label") << QString(63, 'a') + ".example.com" << true;
        QTest::newRow("64-character label") << QString(64, 'a') + ".example.com" << false;
        const QString longest = QString(63, 'a') + "." + QString(63, 'b') + "." + QString(63, 'c') + ".";
        QTest::newRow("253 characters") << longest + QString(61, 'd') << true;
        QTest::newRow("254 characters") << longest + QString(62, 'd') << false;
        QString huge;
        for (int i = 0; i < 2000; ++i)
            huge += "abcde.";
        QTest::newRow("12,000 characters") << huge + "com" << false;
        QTest::newRow("no dot") << "localhost" << false;
        QTest::newRow("short top level") << "example.c" << false;
        QTest::newRow("trailing dot") << "ab.example.com." << false;
        QTest::newRow("underscore") << "ab_c.example.com" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("option") << "-f" << false;
        QTest::newRow("lone dash") << "-" << false;
        QTest::newRow("option-like host") << "-ab.example.com" << false;
        QTest::newRow("blank inside") << "ab.example.com -c 9" << false;
        QTest::newRow("line feed at end") << "ab.example.com\n" << false;
        QTest::newRow("line feed after address") << "1.2.3.4\n" << false;
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\xd9\xa1.2.3.4") << false;
    }

    void ipv4OrHostName()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(UTargetCheck::isIpv4OrHostName(text), accepted);
    }

    void hostWithOptionalPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("host") << "www.example.com" << true;
        QTest::newRow("address and port") << "127.0.0.1:8080" << true;
        QTest::newRow("host and port") << "www.example.com:80" << true;
        QTest::newRow("port 65535") << "127.0.0.1:65535" << true;
        QTest::newRow("port 0") << "127.0.0.1:0" << false;
        QTest::newRow("port 65536") << "127.0.0.1:65536" << false;
        QTest::newRow("empty port") << "127.0.0.1:" << false;
        QTest::newRow("signed port") << "127.0.0.1:+80" << false;
        QTest::newRow("two ports") << "127.0.0.1:80:81" << false;
        QTest::newRow("path") << "www.example.com/admin" << false;
        QTest::newRow("user info") << "user@www.example.com" << false;
        QTest::newRow("query") << "www.example.com?x=1" << false;
        QTest::newRow("fragment") << "www.example.com#x" << false;
        QTest::newRow("scheme") << "http://www.example.com" << false;
    }

    void hostWithOptionalPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(UTargetCheck::isHostWithOptionalPort(text), accepted);
    }
};

QTEST_GUILESS_MAIN(TestUTargetCheck)
#include "tst_utargetcheck.moc"
