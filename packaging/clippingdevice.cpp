/*
 * Replays painting onto another painter, cutting clipped paths to the clip by geometry instead of
 * setting a clip there. The engine keeps the latest transform, clip, pen and brush from
 * updateState(), and the vector calls build a path that goes through drawPath(), where the cutting
 * happens. Render hints and opacity go straight to the target. The target is only referenced: it
 * must be active while this device is painted on, and its owner ends it.
 */
#include "clippingdevice.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <climits>
#include <optional>

class ClippingDevice::Engine : public QPaintEngine
{
public:
    // With all features claimed, QPainter emulates nothing: shapes arrive in logical coordinates,
    // and the transform comes separately through updateState().
    explicit Engine(QPainter &target) : QPaintEngine(QPaintEngine::AllFeatures), m_target(target) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags dirty = state.state();
        // Taken over before the clip is handled, because the clip below is mapped with
        // m_transform.
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
        if (dirty & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath clip;
            if (dirty & DirtyClipPath)
                clip = state.clipPath();
            else
                clip.addRegion(state.clipRegion());
            // The clip comes in the coordinates in force when it was set; kept in device pixels.
            const QPainterPath deviceClip = m_transform.map(clip);
            switch (state.clipOperation()) {
            case Qt::NoClip:
                m_clip.reset();
                break;
            case Qt::ReplaceClip:
                m_clip = deviceClip;
                break;
            case Qt::IntersectClip:
                // With no clip so far everything is visible, so the intersection is the new clip
                // itself.
                m_clip = m_clip ? m_clip->intersected(deviceClip) : deviceClip;
                break;
            }
            m_clipEnabled = m_clip.has_value();
        }
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        // Set outside the save() and restore() of the drawing calls, so hints and opacity stay on
        // the target until they next change.
        if (dirty & DirtyHints)
            m_target.setRenderHints(state.renderHints());
        if (dirty & DirtyOpacity)
            m_target.setOpacity(state.opacity());
    }

    void drawPath(const QPainterPath &path) override
    {
        // Keeps the transform, pen and brush set for one shape from leaking into the target's own
        // state.
        m_target.save();
        m_target.setTransform(m_transform);
        if (!m_clipEnabled || !m_clip) {
            m_target.setPen(m_pen);
            m_target.setBrush(m_brush);
            m_target.drawPath(path);
        } else {
            // The path is in logical coordinates, so the clip is brought back from device pixels.
            // A clip set from 0 to 100 at scale 2 is kept as 0 to 200; for a shape drawn at scale
            // 4 it becomes 0 to 50.
            const QPainterPath clip = m_transform.inverted().map(*m_clip);
            // The cut shapes are only filled; a pen would also draw a line along the clip's edge.
            m_target.setPen(Qt::NoPen);
            if (m_brush.style() != Qt::NoBrush) {
                m_target.setBrush(m_brush);
                m_target.drawPath(path.intersected(clip));
            }
            if (m_pen.style() != Qt::NoPen) {
                // The outline becomes an area that can be cut like the fill, painted with the
                // pen's brush. It comes after the fill, so it lies on top as in a normal drawing.
                QPainterPathStroker stroker(m_pen);
                m_target.setBrush(m_pen.brush());
                m_target.drawPath(stroker.createStroke(path).intersected(clip));
            }
        }
        m_target.restore();
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            path.closeSubpath();
        withBrush(mode == PolylineMode ? QBrush() : m_brush, path);
    }

    void drawLines(const QLineF *lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            // A new subpath for each line keeps separate lines from being joined.
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        withBrush(QBrush(), path);
    }

    void drawEllipse(const QRectF &rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
    }

    void drawRects(const QRectF *rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        drawPath(path);
    }

    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &source) override
    {
        m_target.save();
        m_target.setTransform(m_transform);
        m_target.drawPixmap(target, pixmap, source);
        m_target.restore();
    }

private:
    // Lines and polylines are never filled, whatever brush is set.
    void withBrush(const QBrush &brush, const QPainterPath &path)
    {
        // drawPath() reads the member, so the brush is swapped for one call. It must be put back:
        // updateState() sets it again only when the painter's brush changes.
        const QBrush kept = m_brush;
        m_brush = brush;
        drawPath(path);
        m_brush = kept;
    }

    QPainter &m_target;
    QTransform m_transform;
    std::optional<QPainterPath> m_clip;
    bool m_clipEnabled = false;
    QPen m_pen;
    QBrush m_brush;
};

ClippingDevice::ClippingDevice(QPainter &target, QSize size)
    : m_engine(new Engine(target)), m_size(size)
{
}

ClippingDevice::~ClippingDevice()
{
    delete m_engine;
}

QPaintEngine *ClippingDevice::paintEngine() const
{
    return m_engine;
}

int ClippingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Agrees with the 96 dots per inch reported below, at 25.4 mm to the inch: 960 pixels give
        // 254 mm.
        return qRound(m_size.width() * 25.4 / 96);
    case PdmHeightMM:
        return qRound(m_size.height() * 25.4 / 96);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // Qt passes the ratio as a scaled integer; the bare scale factor means a ratio of 1.
        return int(devicePixelRatioFScale());
    default:
        // A metric of a newer Qt (6.8's encoded fractional pixel ratio): 0
        // means not given, and Qt falls back to the ones above.
        return 0;
    }
}
