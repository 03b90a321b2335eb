#pragma once

#include <QQuickWidget>
#include <QString>

class Canvas;

// A QQuickWidget showing one QML file of tests/canvas/data.
class CanvasTestView : public QQuickWidget
{
public:
    // Loads and shows the file; false (with the errors printed) on failure.
    bool load(const QString &fileName);
    Canvas *canvas(const char *objectName) const;
    // The colour of a pixel in the last rendered frame.
    QColor pixel(int x, int y) const;
};
