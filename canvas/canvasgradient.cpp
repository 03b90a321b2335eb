/*
 * Holds a QGradient that scripts extend stop by stop; value() returns a copy, which later stops
 * leave unchanged.
 */
#include "canvasgradient.h"

#include "context2d.h"

CanvasGradient::CanvasGradient(const QGradient &gradient, QObject *parent)
    : QObject(parent)
    , m_gradient(gradient)
{
}

QGradient CanvasGradient::value() const
{
    return m_gradient;
}

void CanvasGradient::addColorStop(float pos, const QString &color)
{
    m_gradient.setColorAt(pos, Context2D::colorFromString(color));
}
