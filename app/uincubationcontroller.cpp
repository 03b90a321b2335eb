#include "uincubationcontroller.h"

namespace {

// As a Qt Quick window paces it at 60 frames a second: two thirds of a frame
// of building, then a third left to the events and the painting.
constexpr int sliceMs = 10;
constexpr int pauseMs = 5;

} // namespace

UIncubationController::UIncubationController(QObject *parent)
    : QObject(parent)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &UIncubationController::incubateSlice);
}

void UIncubationController::incubatingObjectCountChanged(int count)
{
    if (count > 0 && !m_pause.isActive())
        m_pause.start();
}

void UIncubationController::incubateSlice()
{
    incubateFor(sliceMs);
    if (incubatingObjectCount() > 0 && !m_pause.isActive())
        m_pause.start();
}
