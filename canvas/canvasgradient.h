#pragma once

#include <QGradient>
#include <QObject>

// A gradient made by the 2D context for use as a fill or stroke style.
class CanvasGradient : public QObject
{
    Q_OBJECT

public:
    explicit CanvasGradient(const QGradient &gradient, QObject *parent = nullptr);

public slots:
    QGradient value() const;
    void addColorStop(float pos, const QString &color);

private:
    QGradient m_gradient;
};
