/*
 * Holds a QImage and the name it was loaded from, which stays empty for a copied image.
 */
#include "canvasimage.h"

CanvasImage::CanvasImage(QObject *parent)
    : QObject(parent)
{
}

CanvasImage::CanvasImage(const QString &url, QObject *parent)
    : QObject(parent)
    , m_image(url)
    , m_src(url)
{
}

CanvasImage::CanvasImage(const QImage &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
{
}

const QImage &CanvasImage::image() const
{
    return m_image;
}

int CanvasImage::width() const
{
    return m_image.width();
}

int CanvasImage::height() const
{
    return m_image.height();
}

void CanvasImage::value()
{
}

QString CanvasImage::src() const
{
    return m_src;
}

void CanvasImage::setSrc(const QString &src)
{
    m_src = src;
    // A file that cannot be read gives a null image, with width and height 0; sourceChanged() is
    // sent all the same.
    m_image = QImage(src);
    emit sourceChanged();
}
