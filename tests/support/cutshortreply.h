#pragma once

#include <QByteArray>
#include <QNetworkReply>

// A GET reply whose body stops short of its announced length and which then
// finishes without an error, as Qt can end one when it notices the server's
// close only after reading the last byte. No server makes that happen at will.
class CutShortReply : public QNetworkReply
{
public:
    CutShortReply(const QNetworkRequest &request, int status, qint64 announced, const QByteArray &body,
                  QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    void abort() override {}

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    QByteArray m_body;
    qint64 m_read = 0;
};
