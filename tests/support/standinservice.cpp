/*
 * Runs a Python ticket service as a child process and steers it from the test over HTTPS. The
 * constructor waits for the port the script prints, and the later exchanges use it. Most other
 * methods are thin wrappers around control(), which sends one request below /_control and blocks
 * until the reply is in. A failed exchange leaves a warning and a null value, which the wrappers
 * turn into an empty object, array or string, or 0.
 */
#include "standinservice.h"

#include "testpaths.h"

#include <QDir>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QtTest>

namespace {

const int StartTimeoutMs = 30000;
const int ControlTimeoutMs = 30000;
// Not the build's value: a test passes only if the client really uses the
// setting.
const char HostKeySuffix[] = "testsufx";

// A missing file gives an empty list and no error, so it shows only later, as a failed handshake.
QList<QSslCertificate> certificates(const QString &fileName)
{
    return QSslCertificate::fromPath(QDir(TestPaths::testCaDir()).filePath(fileName));
}

}

StandInService::StandInService(const QString &certName)
{
    const QString server = QDir(TestPaths::sourceDir()).filePath("tools/standin/server.py");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server gets the same suffix that useAsServiceHost() sets for the client, so that both
    // sides agree on it.
    environment.insert("HELVANE_HOST_KEY_SUFFIX", HostKeySuffix);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStandardPaths::findExecutable("python3"),
                    {server, "--port", "0", "--cert-dir", TestPaths::testCaDir(),
                     "--cert-name", certName});
    QElapsedTimer clock;
    clock.start();
    // The state check ends the wait once the script has exited, so a failed start does not take
    // the full 30 seconds.
    while (!m_process.canReadLine() && clock.elapsed() < StartTimeoutMs
           && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(1000);
    // Whatever is there gets read, perhaps nothing; text that is no number from 0 to 65535 becomes
    // 0 and counts as not started.
    m_port = m_process.readLine().trimmed().toUShort();
    if (m_port == 0)
        qWarning("the stand-in ticket service did not start");
}

StandInService::~StandInService()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The script is first asked to end and gets 5 seconds for it before it is killed. When it is
    // no longer running there is nothing to do.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString StandInService::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void StandInService::useAsServiceHost() const
{
    // These reach code that reads the environment from now on and processes started later. They
    // stay set after the object is gone, until something else sets them.
    qputenv("HELVANE_SERVICE_HOST", host().toUtf8());
    qputenv("HELVANE_HOST_KEY_SUFFIX", HostKeySuffix);
}

void StandInService::trustTestCa()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Built from the system's certificates and not from the current default, so a second call does
    // not add the test CA twice. Sockets that already exist are not affected.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                    + certificates("ca.crt"));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QJsonValue StandInService::control(const QByteArray &method, const QString &path,
                                   const QJsonValue &data)
{
    // A plain blocking exchange: one request per connection, read to the end.
    QSslSocket socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    // With untrusted.crt accepted on this one socket, control requests get through even when the
    // service presents a certificate that trustTestCa() does not cover.
    configuration.setCaCertificates(certificates("ca.crt") + certificates("untrusted.crt"));
    socket.setSslConfiguration(configuration);
    socket.connectToHostEncrypted("127.0.0.1", m_port);
    if (!socket.waitForEncrypted(ControlTimeoutMs)) {
        qWarning("stand-in control: %s", qPrintable(socket.errorString()));
        return QJsonValue();
    }
    // Whatever is not an array is sent as an object, so a null value goes out as {}.
    const QByteArray body = data.isArray()
        ? QJsonDocument(data.toArray()).toJson(QJsonDocument::Compact)
        : QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact);
    socket.write(method + " /_control" + path.toUtf8() + " HTTP/1.1\r\nHost: " + host().toUtf8()
                 + "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    // "Connection: close" has the server end the stream, and that normally ends this loop; the
    // reply's own length header is not looked at. A silence of 30 seconds ends it too. Data that
    // came in before the close is still drained through bytesAvailable().
    while (socket.waitForReadyRead(ControlTimeoutMs) || socket.bytesAvailable())
        reply += socket.readAll();
    reply += socket.readAll();

    // "HTTP/1.1 200 OK" splits at the spaces, and field 1 gives 200. An empty reply has split at
    // -1 and status 0, so it takes the failure branch. The body is parsed just as it arrived, so
    // the server must not send it chunked.
    const int split = reply.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = reply.left(reply.indexOf("\r\n")).split(' ');
    const int status = statusLine.value(1).toInt();
    const QJsonDocument document = QJsonDocument::fromJson(reply.mid(split + 4));
    if (split < 0 || status < 200 || status >= 300) {
        qWarning("stand-in control %s %s failed: %s", method.constData(), qPrintable(path),
                 reply.constData());
        return QJsonValue();
    }
    // An empty or malformed body with a good status comes back as an empty object, which callers
    // cannot tell from a real {}.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

void StandInService::reset()
{
    control("POST", "/reset");
}

QJsonArray StandInService::requests()
{
    return control("GET", "/requests").toArray();
}

QJsonObject StandInService::lastRequest()
{
    const QJsonArray all = requests();
    // The whole record is fetched for this, and a service without requests gives an empty object.
    return all.isEmpty() ? QJsonObject() : all.last().toObject();
}

QString StandInService::header(const QJsonObject &record, const QString &name)
{
    // Each header is a pair of name and value, and names are compared without regard to case, as
    // HTTP has it. When a header was sent twice the first value is returned; when it is absent, a
    // null string.
    for (const QJsonValue &pair : record.value("headers").toArray()) {
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair[1].toString();
    }
    return QString();
}

void StandInService::clearRequests()
{
    control("POST", "/requests/clear");
}

void StandInService::setNextReply(const QJsonObject &treatment)
{
    control("POST", "/next", treatment);
}

void StandInService::replyNext(int status, const QByteArray &body, const QString &path)
{
    // The body travels as a JSON string, so it has to be valid UTF-8; other bytes would not arrive
    // unchanged.
    setNextReply({{"status", status}, {"body", QString::fromUtf8(body)}, {"path", path}});
}

void StandInService::delayNext(double seconds, const QString &path)
{
    setNextReply({{"delay", seconds}, {"path", path}});
}

void StandInService::setGameMaintenance(const QJsonArray &games)
{
    control("POST", "/maintenance", QJsonObject{{"games", games}});
}

void StandInService::setServiceMaintenance(const QString &start, const QString &end)
{
    control("POST", "/service-maintenance", QJsonObject{{"start", start}, {"end", end}});
}

void StandInService::endServiceMaintenance()
{
    // The path is that of setServiceMaintenance(); what differs is that no start and end are sent.
    control("POST", "/service-maintenance");
}

void StandInService::setRecentIds(const QStringList &ids, const QString &identity)
{
    control("POST", "/recent",
            QJsonObject{{"identity", identity}, {"ids", QJsonArray::fromStringList(ids)}});
}

QJsonObject StandInService::setKnownHosts(const QStringList &hosts)
{
    // The result is the "keys" object of the reply, empty when the exchange failed.
    return control("POST", "/hosts", QJsonObject{{"hosts", QJsonArray::fromStringList(hosts)}})
        .toObject()
        .value("keys")
        .toObject();
}

void StandInService::setMinimumVersion(const QString &version)
{
    control("POST", "/min-version", QJsonObject{{"version", version}});
}

QJsonObject StandInService::ticket(const QString &id)
{
    // Encoding keeps the id within one path segment: "a/b" goes out as "a%2Fb" and is not taken
    // for two.
    return control("GET", "/tickets/" + QString::fromLatin1(QUrl::toPercentEncoding(id)))
        .toObject();
}

QJsonObject StandInService::addTicket(const QJsonObject &fields)
{
    return control("POST", "/tickets", fields).toObject();
}

void StandInService::updateTicket(const QString &id, const QJsonObject &fields)
{
    control("POST", "/tickets/" + QString::fromLatin1(QUrl::toPercentEncoding(id)), fields);
}

int StandInService::addEngineerEvent(const QString &ticketId, const QJsonObject &event)
{
    // The event's id comes from the reply; 0 means that the call failed or the reply had no whole
    // number there.
    return control("POST",
                   "/tickets/" + QString::fromLatin1(QUrl::toPercentEncoding(ticketId))
                       + "/events",
                   event)
        .toObject()
        .value("id")
        .toInt();
}

QString StandInService::addAttachment(const QByteArray &data, const QString &name, const QString &contentType)
{
    // JSON strings cannot hold arbitrary bytes, so the data goes as Base64, "abc" as "YWJj". The
    // returned address is empty when the upload failed.
    return control("POST", "/attachments",
                   QJsonObject{{"body_base64", QString::fromLatin1(data.toBase64())},
                               {"name", name},
                               {"content_type", contentType}})
        .toObject()
        .value("address")
        .toString();
}
