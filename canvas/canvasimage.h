#pragma once

#include <QImage>
#include <QObject>

// An image that the 2D context can draw: loaded from a file or copied from a
// canvas.
class CanvasImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString src READ src WRITE setSrc NOTIFY sourceChanged)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)

public:
    explicit CanvasImage(QObject *parent = nullptr);
    // Loads url as a file name (":/" resource paths included).
    explicit CanvasImage(const QString &url, QObject *parent = nullptr);
    explicit CanvasImage(const QImage &image, QObject *parent = nullptr);

    const QImage &image() const;

signals:
    void sourceChanged();

public slots:
    int width() const;
    int height() const;
    void value();
    QString src() const;
    void setSrc(const QString &src);

private:
    QImage m_image;
    QString m_src;
};
