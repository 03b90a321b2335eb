#include "httpstandin.h"
#include "peakmemory.h"
#include "testfiles.h"
#include "umgconnectiontsource.h"

#include <QTranslator>
#include <QtTest>

namespace {

struct DetectLog
{
    // The text is logged together with the signal's name, so a single list comparison checks
    // order, number and content at once.
    explicit DetectLog(UMGConnectiontSource *probe)
    {
        QObject::connect(probe, &UMGConnectiontSource::detectResult, probe, [this](const QString &text) {
            events << QStringLiteral("result:") + text;
        });
        QObject::connect(probe, &UMGConnectiontSource::finished, probe,
                         [this] { events << QStringLiteral("finished"); });
    }
    // Waits until finished has been logged at least count times, since one probe can be started
    // more than once.
    bool waitForFinished(int count = 1, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([this, count] { return events.count(QStringLiteral("finished")) >= count; },
                               timeoutMs);
    }
    QStringList events;
};

// Comparing with the raw address would fail for queries holding %20, which the display form shows
// as a blank.
QString errorText(const QString &url)
{
    // The address appears in QUrl's display form.
    return QStringLiteral("result:get mg connection source error, please check detect url ") + QUrl(url).toString();
}

}

class TestUMGConnectiontSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void init()
    {
        qunsetenv("HELVANE_PAGE_MAX_BYTES");
    }

    void connectionSource_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("source");

        QTest::newRow("sentence") << "Hello, I am MG2 server." << "I am MG2";
        QTest::newRow("full stop after am") << "I am." << "";
        QTest::newRow("a blank takes the place before a full stop") << "I am   ." << "I am   ";
        QTest::newRow("no blanks") << "IamX7 here" << "IamX7";
        QTest::newRow("first match") << "I am A1. I am B2." << "I am A1";
        QTest::newRow("case matters") << "i am MG2" << "";
        // The match is returned as it stands in the page, with its line breaks kept.
        QTest::newRow("line break counts as a blank") << "I\nam\nMG2" << "I\nam\nMG2";
        QTest::newRow("none") << "nothing" << "";
    }

    void connectionSource()
    {
        QFETCH(QString, page);
        QFETCH(QString, source);
        QCOMPARE(UMGConnectiontSource::connectionSource(page), source);
    }

    // An empty expected value stands for the error text, which detect fills in because it contains
    // the complete address.
    void detect_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");

        QTest::newRow("statement") << "body=Hello%2C%20I%20am%20MG2%20server." << "result:I am MG2";
        QTest::newRow("no statement") << "body=only%20I%20am." << "";
        // An error status is a failure here even when the body holds a statement.
        QTest::newRow("error status with a statement") << "status=500&body=I%20am%20MG2" << "";
        // The text ends at the NUL byte, so only "x" is searched.
        QTest::newRow("text after a NUL byte") << "body=x%00I%20am%20MG2" << "";
        QTest::newRow("text before a NUL byte") << "body=I%20am%20MG2%00I%20am%20X" << "result:I am MG2";
        // The redirect answer itself is final, so the statement on the page behind it is never
        // reached and the error text is due.
        QTest::newRow("redirect is not followed") << "hops=1&body=I%20am%20MG2" << "";
    }

    void detect()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const QString url = m_server.url(QStringLiteral("/source?") + query);
        if (expected.isEmpty())
            expected = errorText(url);

        UMGConnectiontSource probe(url);
        DetectLog log(&probe);
        probe.startDetect();
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{expected, "finished"}));
    }

    // A page is read up to the bound and no further, however long it goes on.
    void pageSizeBound_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");

        // The bound is 64 KiB.
        const QByteArray head = "Hello, I am MG2 server. ";
        // The head is 24 bytes long, so 65512 fill bytes give exactly 65536. The statement stands
        // at the front of both files, so the error expected for the larger one shows that the page
        // is rejected and not searched up to the bound.
        QVERIFY(TestFiles::writeFile(m_server.folder() + QStringLiteral("/at-the-bound"),
                                     head + QByteArray(65536 - head.size(), 'x')));
        QVERIFY(TestFiles::writeFile(m_server.folder() + QStringLiteral("/past-the-bound"),
                                     head + QByteArray(65537 - head.size(), 'x')));
        QTest::newRow("at the bound") << "file=at-the-bound" << "result:I am MG2";
        QTest::newRow("past the bound") << "file=past-the-bound" << "";
        // Without an announced length the bound can only be kept by counting the bytes as they
        // arrive.
        QTest::newRow("past the bound, unannounced") << "file=past-the-bound&cl=0" << "";
        // 256 MiB, which would otherwise be read whole.
        QTest::newRow("never ends") << "size=268435456&cl=0" << "";
    }

    void pageSizeBound()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        // The bound is set before the probe is built, and init removes it again before the next
        // row.
        qputenv("HELVANE_PAGE_MAX_BYTES", "65536");
        const QString url = m_server.url(QStringLiteral("/source?") + query);
        if (expected.isEmpty())
            expected = errorText(url);
        QVERIFY(PeakMemory::reset());
        const qint64 before = PeakMemory::bytes();
        QVERIFY(before > 0);

        UMGConnectiontSource probe(url);
        DetectLog log(&probe);
        probe.startDetect();
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{expected, "finished"}));
        const qint64 growth = PeakMemory::bytes() - before;
        // A probe that read the endless page whole would grow by about 256 MiB, far over this
        // limit of 32 MiB.
        QVERIFY2(growth < (32 << 20), qPrintable(QStringLiteral("grew %1 MiB").arg(growth >> 20)));
    }

    // The second start comes before the first has finished. It must be neither dropped nor merged
    // with the first, and the two pairs of signals must not interleave.
    void eachStartGivesOnePair()
    {
        UMGConnectiontSource probe(m_server.url(QStringLiteral("/source?body=I%20am%20MG2")));
        DetectLog log(&probe);
        probe.startDetect();
        probe.startDetect();
        QVERIFY(log.waitForFinished(2));
        QCOMPARE(log.events, (QStringList{"result:I am MG2", "finished", "result:I am MG2", "finished"}));
    }

    void timeOut()
    {
        const QString url = m_server.url(QStringLiteral("/source?delay=30000&body=I%20am%20MG2"));
        UMGConnectiontSource probe(url);
        probe.setTimeout(500);
        DetectLog log(&probe);
        probe.startDetect();
        // The server answers after 30 s, so finishing within 20 s can only be due to the timeout,
        // which gives the same error text as a bad page.
        QVERIFY(log.waitForFinished(1, 20000));
        QCOMPARE(log.events, (QStringList{errorText(url), "finished"}));
    }

    void onlyWebPagesAreFetched()
    {
        QTemporaryFile local;
        QVERIFY(local.open());
        local.write("I am LOCAL");
        local.close();
        const QString url = QUrl::fromLocalFile(local.fileName()).toString();

        UMGConnectiontSource probe(url);
        DetectLog log(&probe);
        probe.startDetect();
        QVERIFY(log.waitForFinished());
        QCOMPARE(log.events, (QStringList{errorText(url), "finished"}));
    }

    void errorTextIsTranslated()
    {
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/zv_zh_CN.qm")));
        // The translator must be in place before the detection runs, because the error text is
        // translated while the probe works.
        QCoreApplication::installTranslator(&translator);
        const QString url = m_server.url(QStringLiteral("/source?body=none"));
        UMGConnectiontSource probe(url);
        DetectLog log(&probe);
        probe.startDetect();
        QVERIFY(log.waitForFinished());
        // It is removed before the comparison, since a failed QCOMPARE leaves the function at
        // once.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(log.events.first(),
                 QStringLiteral("result:") + QString::fromUtf8("获取MG连接源失败，请检查检测地址 ") + QUrl(url).toString());
    }

private:
    // Started once in initTestCase, before the data functions that write files into its folder.
    HttpStandIn m_server;
};

QTEST_GUILESS_MAIN(TestUMGConnectiontSource)
#include "tst_umgconnectiontsource.moc"
