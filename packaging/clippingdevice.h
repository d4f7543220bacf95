#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

class QPainter;

// A paint device that passes what is painted on to another painter with the
// clipping already applied to the shapes, for targets that ignore clipping
// (QSvgGenerator in Qt 6.4). Unclipped shapes pass unchanged; a clipped one
// becomes its filled outline cut to the clip.
class ClippingDevice : public QPaintDevice
{
public:
    ClippingDevice(QPainter &target, QSize size);
    ~ClippingDevice() override;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    Engine *m_engine;
    QSize m_size;
};
