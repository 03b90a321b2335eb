#include "httpstandin.h"
#include "testfiles.h"
#include "upicturenetworkaccessfactory.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

// The QML engine's network access against a real local HTTP server: what a
// picture the service names may cost, and where its redirects may lead.
class TestUPictureNetworkAccess : public QObject
{
    Q_OBJECT

    HttpStandIn m_server;
    QTemporaryDir m_files;
    UPictureNetworkAccessFactory m_factory{limits()};
    std::unique_ptr<QNetworkAccessManager> m_manager{m_factory.create(nullptr)};

    static const UPictureReply::Limits &limits()
    {
        // 1 MiB, 1 megapixel, 2 s without a byte.
        static const UPictureReply::Limits limits{1 << 20, 1000000, 2000};
        return limits;
    }

    // The finished reply of a GET through a manager the factory made.
    std::unique_ptr<QNetworkReply> get(const QUrl &url, int waitMs = 30000)
    {
        std::unique_ptr<QNetworkReply> reply(m_manager->get(QNetworkRequest(url)));
        if (!reply->isFinished()) {
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            finished.wait(waitMs);
        }
        return reply;
    }

    QString servedPicture(const QString &name, const QImage &image)
    {
        image.save(m_server.folder() + QLatin1Char('/') + name, "PNG");
        return m_server.url(QStringLiteral("/") + name + QStringLiteral("?file=") + name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_files.isValid());
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(0x33, 0x66, 0xcc));
        picture.save(m_server.folder() + QStringLiteral("/ok.png"), "PNG");
        QVERIFY(TestFiles::writeFile(m_files.filePath(QStringLiteral("secret.png")),
                                     TestFiles::readFile(m_server.folder() + QStringLiteral("/ok.png"))));
        // 2000 × 2000: four times the pixel limit in a file of a few KiB.
        QVERIFY(TestFiles::writeBlackPng(m_server.folder() + QStringLiteral("/bomb.png"), 2000, 2000));
        QVERIFY(QFileInfo(m_server.folder() + QStringLiteral("/bomb.png")).size() < 64 * 1024);
        QVERIFY(TestFiles::writeBlackPng(m_server.folder() + QStringLiteral("/limit.png"), 1000, 1000));
    }

    void pictureWithinLimits()
    {
        const auto reply = get(m_server.url(QStringLiteral("/ok.png?file=ok.png")));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QImage image;
        QVERIFY(image.loadFromData(reply->readAll()));
        QCOMPARE(image.size(), QSize(400, 300));
        QCOMPARE(image.pixelColor(10, 10), QColor(0x33, 0x66, 0xcc));
    }

    // Each case ends as a failed reply; the ones with a body also end with
    // nothing to read, so no decoder ever sees it. Why it failed tells them
    // apart.
    void failedPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");

        const int content = QNetworkReply::UnknownContentError;
        const QString tooLarge = QStringLiteral("^The picture is larger than 1048576 bytes$");
        const QString noPicture = QStringLiteral("^Not a picture of a known size$");
        // Refused at its headers: a reply that waited for the body would
        // see a little of it, then nothing, and give up as stalled.
        QTest::newRow("announced over the size limit")
            << "/big?size=104857600&sent=102400&hold=60000" << content << tooLarge;
        QTest::newRow("unannounced, one byte over the limit") << "/big?size=1048577&cl=0" << content << tooLarge;
        QTest::newRow("unannounced, far over the limit") << "/big?size=104857600&cl=0" << content << tooLarge;
        QTest::newRow("endless") << "/big?size=10737418240&cl=0" << content << tooLarge;
        QTest::newRow("more pixels than the limit")
            << "/bomb.png?file=bomb.png" << content << "^The picture declares 2000 x 2000 pixels, more than 1000000$";
        QTest::newRow("no picture") << "/text?body=hello" << content << noPicture;
        QTest::newRow("empty") << "/empty?size=0" << content << noPicture;
        QTest::newRow("server error") << "/ok.png?file=ok.png&status=500"
                                      << int(QNetworkReply::InternalServerError)
                                      << "server replied: Internal Server Error$";
    }

    void failedPictures()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        QFETCH(QString, reason);
        const auto reply = get(m_server.url(path));
        QVERIFY(reply->isFinished());
        QCOMPARE(int(reply->error()), error);
        QVERIFY2(QRegularExpression(reason).match(reply->errorString()).hasMatch(), qPrintable(reply->errorString()));
        QCOMPARE(reply->readAll(), QByteArray());
    }

    void limitsAreInclusive()
    {
        // Exactly one megapixel, and exactly the byte limit of body (the
        // latter is no picture, so only its size passes).
        const auto pixels = get(m_server.url(QStringLiteral("/limit.png?file=limit.png")));
        QCOMPARE(pixels->error(), QNetworkReply::NoError);
        QCOMPARE(QImage::fromData(pixels->readAll()).size(), QSize(1000, 1000));

        const auto bytes = get(m_server.url(QStringLiteral("/exact?size=1048576&cl=0")));
        QCOMPARE(bytes->error(), QNetworkReply::UnknownContentError);
        QCOMPARE(bytes->errorString(), QStringLiteral("Not a picture of a known size"));
    }

    // An address that never answers, or stops in the middle, is given up.
    void stalledPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no headers") << "/ok.png?file=ok.png&delay=120000";
        QTest::newRow("half a body") << "/big?size=200000&sent=100000&hold=120000";
    }

    void stalledPictures()
    {
        QFETCH(QString, path);
        QElapsedTimer clock;
        clock.start();
        const auto reply = get(m_server.url(path), 60000);
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::TimeoutError);
        QVERIFY2(clock.elapsed() >= 1900 && clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    // Redirects lead from the web to the web only.
    void redirects_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("followed");

        QTest::newRow("to a file") << QUrl::fromLocalFile(m_files.filePath(QStringLiteral("secret.png"))).toString()
                                   << false;
        QTest::newRow("to /dev/zero") << "file:///dev/zero" << false;
        QTest::newRow("to a resource") << "qrc:/source/image/icon_ok.png" << false;
        QTest::newRow("to data") << "data:image/png;base64,iVBORw0KGgo=" << false;
        QTest::newRow("to ftp") << "ftp://127.0.0.1/ok.png" << false;
        QTest::newRow("to another web address") << "/ok.png?file=ok.png" << true;
    }

    void redirects()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        const QString target = location.startsWith('/') ? m_server.url(location) : location;
        const auto reply = get(m_server.url(QStringLiteral("/moved?status=302&location=")
                                            + QString::fromLatin1(QUrl::toPercentEncoding(target))));
        QVERIFY(reply->isFinished());
        if (!followed) {
            QCOMPARE(reply->error(), QNetworkReply::ProtocolUnknownError);
            QCOMPARE(reply->readAll(), QByteArray());
            return;
        }
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->url(), QUrl(target));
        QCOMPARE(QImage::fromData(reply->readAll()).size(), QSize(400, 300));
    }

    // Several hops on the web are followed like one.
    void redirectChain()
    {
        const auto reply = get(m_server.url(QStringLiteral("/ok.png?hops=3&file=ok.png")));
        QVERIFY2(reply->error() == QNetworkReply::NoError, qPrintable(reply->errorString()));
        QCOMPARE(QImage::fromData(reply->readAll()).size(), QSize(400, 300));
    }

    void abortEndsOnce()
    {
        UPictureNetworkAccessFactory factory(limits());
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        std::unique_ptr<QNetworkReply> reply(manager->get(QNetworkRequest(
            m_server.url(QStringLiteral("/ok.png?file=ok.png&delay=120000")))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        reply->abort();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->abort();
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
    }

    // The program's own local sources are not the service's pictures.
    void localSourcesPass()
    {
        const auto resource = get(QUrl(QStringLiteral("qrc:/source/image/icon_ok.png")));
        QCOMPARE(resource->error(), QNetworkReply::NoError);
        QVERIFY(!QImage::fromData(resource->readAll()).isNull());
        QVERIFY(!qobject_cast<UPictureReply *>(resource.get()));
    }
};

QTEST_GUILESS_MAIN(TestUPictureNetworkAccess)
#include "tst_upicturenetworkaccess.moc"
