#include "privatenetwork.h"
#include "pythonstandin.h"
#include "udnsdetect.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QString DnsServer = QStringLiteral("127.0.0.1");
// Takes queries and never answers them.
const QString SilentServer = QStringLiteral("127.0.0.2");
// The real site, another site and an address where nothing listens.
const QString RealSite = QStringLiteral("127.0.0.11");
const QString OtherSite = QStringLiteral("127.0.0.12");
const QString NoSite = QStringLiteral("127.0.0.13");
// The certificate names every domain below but forged.helvane.test.
const QStringList CertifiedDomains{"good.helvane.test", "mixed.helvane.test", "plain.helvane.test",
                                   "closed.helvane.test"};

// Returns true only for a normal exit with code 0 within 60 seconds. Otherwise the output, with
// standard error merged in, goes into a warning. The command must not be empty, as its first entry
// is the program.
bool run(const QString &directory, const QStringList &command)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (!ok)
        qWarning("%s: %s", qPrintable(command.join(QLatin1Char(' '))), process.readAll().constData());
    return ok;
}

// A CA of the test's own and a site certificate it signed.
bool makeCertificates(const QString &directory)
{
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    QFile extensions(QDir(directory).filePath(QStringLiteral("site.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    // The join puts ",DNS:" between the names and the literal supplies the first one, giving
    // DNS:good.helvane.test,DNS:mixed.helvane.test and so on. The common name set below covers
    // only the first domain.
    extensions.write("subjectAltName=DNS:" + CertifiedDomains.join(QStringLiteral(",DNS:")).toLatin1() + "\n");
    // Closing writes the buffered text out before openssl reads the file.
    extensions.close();
    // Makes the CA, then the site's key and signing request, and last the certificate, which needs
    // the files of both earlier steps. The first failure ends the chain. With -nodes the keys are
    // not encrypted, so openssl does not stop to ask for a passphrase.
    return run(directory, {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-days", "2",
                           "-subj", "/CN=Site Test CA", "-keyout", "ca.key", "-out", "ca.crt"})
           && run(directory, {"openssl", "req", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-subj",
                              "/CN=good.helvane.test", "-keyout", "site.key", "-out", "site.csr"})
           && run(directory, {"openssl", "x509", "-req", "-in", "site.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                              "-set_serial", "2", "-days", "2", "-extfile", "site.ext", "-out", "site.crt"});
}

QString request(const QString &address, const QString &domain)
{
    return address + QLatin1Char(' ') + domain + QStringLiteral(" /testtime.php");
}

}

// Runs in a network of its own: the stand-in DNS server on 127.0.0.1 is also
// the system's resolver there, and the sites listen on port 443.
class TestUDnsDetect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_PRIVATE_NETWORK();
        QVERIFY(m_certificates.isValid());
        QVERIFY(makeCertificates(m_certificates.path()));
        // Replaces the default CA list with the test's own CA. This has to happen before the first
        // detection, since only connections set up later take over the new default.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromPath(m_certificates.filePath(QStringLiteral("ca.crt"))));
        QSslConfiguration::setDefaultConfiguration(configuration);

        // A repeated name gets several addresses in the order given, and one with nothing after
        // the equals sign exists without an address. nowhere.helvane.test is not listed and serves
        // as the unknown domain.
        QVERIFY(m_dns.start(QStringLiteral("dnsstandin.py"),
                            {"--address", DnsServer,
                             "--name", "good.helvane.test=" + RealSite,
                             "--name", "mixed.helvane.test=" + OtherSite, "--name", "mixed.helvane.test=" + RealSite,
                             "--name", "plain.helvane.test=" + OtherSite,
                             "--name", "closed.helvane.test=" + NoSite, "--name", "closed.helvane.test=" + RealSite,
                             "--name", "forged.helvane.test=" + RealSite,
                             "--name", "empty.helvane.test="}));
        // The socket is bound but never read. Without it the system could reject the query at
        // once, and the case of a server that does not answer would not arise.
        QVERIFY(m_silent.bind(QHostAddress(SilentServer), 53));
        // The marker comes after more than the first chunks of the page.
        QVERIFY(m_sites.start(QStringLiteral("sitestandin.py"),
                              {"--cert", m_certificates.filePath(QStringLiteral("site.crt")),
                               "--key", m_certificates.filePath(QStringLiteral("site.key")),
                               "--pad", "100000",
                               "--site", RealSite + "=<p>SITE_SERVER_ALIAS</p>",
                               "--site", OtherSite + "=<p>another site</p>"}));
    }

    void init()
    {
        // The tests compare the whole request log, so lines of an earlier row must not remain.
        m_sites.clearLines();
    }

    void detect_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("requests");

        QTest::newRow("real site") << "good.helvane.test" << DnsServer << true
                                   << QStringList{request(RealSite, "good.helvane.test")};
        QTest::newRow("system's resolver") << "good.helvane.test" << QString() << true
                                           << QStringList{request(RealSite, "good.helvane.test")};
        // The first address answers with a page without the marker, so the detection has to go on
        // to the second.
        QTest::newRow("real site second")
            << "mixed.helvane.test" << DnsServer << true
            << QStringList{request(OtherSite, "mixed.helvane.test"), request(RealSite, "mixed.helvane.test")};
        QTest::newRow("other site only") << "plain.helvane.test" << DnsServer << false
                                         << QStringList{request(OtherSite, "plain.helvane.test")};
        // The refused connection leaves no line in the log, so only the second address appears.
        QTest::newRow("first address closed") << "closed.helvane.test" << DnsServer << true
                                              << QStringList{request(RealSite, "closed.helvane.test")};
        // The real site's page, but behind a certificate for other names.
        QTest::newRow("certificate of other names") << "forged.helvane.test" << DnsServer << false << QStringList();
        QTest::newRow("domain without addresses") << "empty.helvane.test" << DnsServer << false << QStringList();
        QTest::newRow("unknown domain") << "nowhere.helvane.test" << DnsServer << false << QStringList();
        QTest::newRow("server does not answer") << "good.helvane.test" << SilentServer << false << QStringList();
    }

    void detect()
    {
        QFETCH(QString, domain);
        QFETCH(QString, server);
        QFETCH(bool, valid);
        QFETCH(QStringList, requests);

        UDnsDetect detect;
        QSignalSpy finished(&detect, &UDnsDetect::finished);
        detect.detect(domain, server);
        QVERIFY(finished.wait(60000));
        // The signal must repeat the domain and server exactly as passed in, the empty server
        // included.
        QCOMPARE(finished.takeFirst(), (QVariantList{domain, server, valid}));
        // The log comes from another process and may lag behind the signal, so it is polled first.
        // The checks after the pause catch a second signal or a request too many.
        QTRY_COMPARE_WITH_TIMEOUT(m_sites.lines(), requests, 10000);
        QTest::qWait(100);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(m_sites.lines(), requests);
    }

    // Decided before anything goes out.
    void refusedAtOnce_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("server");
        QTest::newRow("empty domain") << QString() << DnsServer;
        // The line break would let the domain add a header line of its own to the HTTP request.
        QTest::newRow("header in the domain") << "good.helvane.test\r\nX-Injected: 1" << DnsServer;
        QTest::newRow("server with port") << "good.helvane.test" << "127.0.0.1:53";
        QTest::newRow("server by name") << "good.helvane.test" << "dns.helvane.test";
    }

    void refusedAtOnce()
    {
        QFETCH(QString, domain);
        QFETCH(QString, server);
        UDnsDetect detect;
        QSignalSpy finished(&detect, &UDnsDetect::finished);
        detect.detect(domain, server);
        // Counted without running the event loop, so detect() must emit the refusal before it
        // returns.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.takeFirst(), (QVariantList{domain, server, false}));
        QTest::qWait(100);
        QCOMPARE(finished.count(), 0);
        QVERIFY(m_sites.lines().isEmpty());
    }

    void overlappingRuns()
    {
        UDnsDetect detect;
        QSignalSpy finished(&detect, &UDnsDetect::finished);
        detect.detect(QStringLiteral("good.helvane.test"), DnsServer);
        // Starts while the first run is still open; neither may replace the other. The order of
        // the two results is not fixed, so they are looked up by domain.
        detect.detect(QStringLiteral("plain.helvane.test"), DnsServer);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 60000);
        QHash<QString, bool> valid;
        for (const QList<QVariant> &arguments : qAsConst(finished))
            valid.insert(arguments.at(0).toString(), arguments.at(2).toBool());
        QCOMPARE(valid.value(QStringLiteral("good.helvane.test")), true);
        QCOMPARE(valid.value(QStringLiteral("plain.helvane.test")), false);
    }

private:
    QTemporaryDir m_certificates;
    PythonStandIn m_dns;
    PythonStandIn m_sites;
    QUdpSocket m_silent;
};

// One attempt of one second keeps the silent server from holding up the test. The hosts file knows
// only localhost, so the test domains have to be resolved through DNS.
int main(int argc, char *argv[])
{
    return privateNetworkTestMain<TestUDnsDetect>(
        argc, argv, {"nameserver 127.0.0.1\noptions timeout:1 attempts:1\n", "127.0.0.1 localhost\n", {}});
}

#include "tst_udnsdetect.moc"
