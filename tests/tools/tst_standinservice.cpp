#include "standinservice.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

// The launcher that the client's tests use: it starts the service, reaches
// its controls, and the test CA it trusts is the one the service presents.
class TestStandInService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { StandInService::trustTestCa(); }

    void answersOverTrustedTls()
    {
        StandInService service;
        QVERIFY(service.isRunning());
        service.replyNext(418, "{\"error\":\"7\"}", "/version/");

        QNetworkAccessManager manager;
        QScopedPointer<QNetworkReply> reply(manager.get(
            QNetworkRequest(QUrl("https://" + service.host() + "/api/v1/version/min?"))));
        QSignalSpy finished(reply.data(), &QNetworkReply::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 418);
        QCOMPARE(reply->readAll(), QByteArray("{\"error\":\"7\"}"));

        const QJsonObject received = service.lastRequest();
        QCOMPARE(received.value("target").toString(), QStringLiteral("/api/v1/version/min?"));
        QCOMPARE(service.requests().size(), 1);
    }

    void untrustedCertificateFails()
    {
        StandInService service(QStringLiteral("untrusted"));
        QVERIFY(service.isRunning());

        QNetworkAccessManager manager;
        QScopedPointer<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl("https://" + service.host() + "/api/v1/?"))));
        QSignalSpy finished(reply.data(), &QNetworkReply::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);
        // The controls still work: the launcher trusts both certificates.
        QVERIFY(service.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStandInService)
#include "tst_standinservice.moc"
