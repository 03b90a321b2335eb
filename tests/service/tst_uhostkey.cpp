/*
 * Checks the key derived from a host name against fixed SHA-1 digests, with a suffix taken from
 * the environment. QtTest runs init and cleanup around every test function and data row, so a test
 * may change or unset the suffix without affecting the next one. The last test sends URL texts
 * through UUrlParser first and compares the keys of the hosts it returns.
 */
#include "uhostkey.h"
#include "uurlparser.h"

#include <QtTest>

class TestUHostKey : public QObject
{
    Q_OBJECT

private slots:
    void init() { qputenv("HELVANE_HOST_KEY_SUFFIX", "Tst8Sufx"); }
    void cleanup() { qunsetenv("HELVANE_HOST_KEY_SUFFIX"); }

    void keyOfHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("key");

        // SHA-1 of (SHA-1 hex "." MD5 hex suffix), computed independently.
        QTest::newRow("host") << "www.example.com" << "372e82a8d1a9d7167e93e9dd7724b562e8e70ba5";
        QTest::newRow("empty") << "" << "f8c26278fa61401dd020df88e075c5c6c26fd595";
        QTest::newRow("ACE") << "xn--fiqs8s.example.com" << "bc88980236e817c8b2d7f11573a99349f908a95f";
        // The same host as in the ACE row, yet with a different key: the two spellings are hashed
        // as different texts.
        QTest::newRow("Unicode") << QString::fromUtf8("中国.example.com")
                                 << "8c1c15ec5491892e93ef1e9231c92789d9e71bd4";
    }

    void keyOfHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, key);
        QCOMPARE(UHostKey::fromHost(host), key);
    }

    void suffixIsADeploymentSetting()
    {
        qputenv("HELVANE_HOST_KEY_SUFFIX", "Other-08");
        QCOMPARE(UHostKey::fromHost(QStringLiteral("www.example.com")),
                 QStringLiteral("3e8dac6b1469e1b34096c0f1ec7d5c35f04f8854"));
        qunsetenv("HELVANE_HOST_KEY_SUFFIX");
        const QString builtIn = UHostKey::fromHost(QStringLiteral("www.example.com"));
        // With the variable unset, a key must still come out. Its form is checked, 40 lower-case
        // hex digits, but not its value.
        QCOMPARE(builtIn.size(), 40);
        QVERIFY(QRegExp(QStringLiteral("[0-9a-f]{40}")).exactMatch(builtIn));
    }

    void hostsThatParseAlikeShareAKey()
    {
        const QString lower = UUrlParser::parseUrl(QStringLiteral("www.example.com/a")).host();
        const QString upper = UUrlParser::parseUrl(QStringLiteral("HTTP://WWW.Example.COM")).host();
        QCOMPARE(UHostKey::fromHost(upper), UHostKey::fromHost(lower));
    }
};

QTEST_GUILESS_MAIN(TestUHostKey)
#include "tst_uhostkey.moc"
