#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>

// Runs the stand-in ticket service (tools/standin/server.py) on a free
// loopback port for one test and wraps its control interface. Control calls
// block without running the event loop, so no client signal is delivered
// behind a test's back while it talks to the service.
class StandInService
{
public:
    // certName "untrusted" serves a certificate the test CA did not sign.
    explicit StandInService(const QString &certName = QStringLiteral("server"));
    ~StandInService();

    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    bool isRunning() const { return m_port != 0; }
    // "127.0.0.1:<port>", the form of the service host setting.
    QString host() const;
    // Points the client's settings at this service: the service host and the
    // host-key suffix the service was started with.
    void useAsServiceHost() const;

    // Adds the build's test CA to the default TLS configuration, as the
    // program's start-up does with its embedded CA.
    static void trustTestCa();

    // One control request; returns the JSON answer (null on failure).
    QJsonValue control(const QByteArray &method, const QString &path,
                       const QJsonValue &data = QJsonObject());

    void reset();
    // Every API request received so far: method, target, path, query,
    // headers [[name, value]], body, body_base64, parts.
    QJsonArray requests();
    QJsonObject lastRequest();
    void clearRequests();
    // The value of a header in a recorded request or part (first of that
    // name, any letter case); a null string when there is none.
    static QString header(const QJsonObject &record, const QString &name);

    // The next request (matching method and path regular expression, if
    // given) gets this treatment; see tools/standin/README.md for the keys.
    void setNextReply(const QJsonObject &treatment);
    void replyNext(int status, const QByteArray &body, const QString &path = QString());
    void delayNext(double seconds, const QString &path = QString());

    void setGameMaintenance(const QJsonArray &games);
    void setServiceMaintenance(const QString &start, const QString &end);
    void endServiceMaintenance();
    // Recent ticket ids for one identity, or for every identity.
    void setRecentIds(const QStringList &ids, const QString &identity = QString());
    // Replaces the known hosts; returns host -> key as the service computes it.
    QJsonObject setKnownHosts(const QStringList &hosts);
    void setMinimumVersion(const QString &version);

    QJsonObject ticket(const QString &id);
    // Creates a ticket directly; returns {"id", "token"}.
    QJsonObject addTicket(const QJsonObject &fields = QJsonObject());
    void updateTicket(const QString &id, const QJsonObject &fields);
    // Adds an engineer's event (message, raw, source, ...); returns its id.
    int addEngineerEvent(const QString &ticketId, const QJsonObject &event);
    // Keeps a picture as the service keeps posted ones; returns the address
    // an event's attachmentAddresses may name it by.
    QString addAttachment(const QByteArray &data, const QString &name,
                          const QString &contentType = QStringLiteral("image/png"));

private:
    QProcess m_process;
    quint16 m_port = 0;
};
