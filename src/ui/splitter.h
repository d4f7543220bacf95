#pragma once

#include <QSplitter>
#include <QSplitterHandle>

namespace pelmora::ui {

// A splitter whose edge follows the mouse as a line while dragging and moves
// on release; Escape cancels the drag; a column of 30 pixels or less closes.
class Splitter : public QSplitter
{
    Q_OBJECT

public:
    static constexpr int SnapWidth = 30;

    explicit Splitter(QWidget *parent = nullptr);

    void showDragLine(int position) { setRubberBand(position); }
    // Snaps the widget next to handle `index` shut when it has become too narrow.
    void snap(int index);

protected:
    QSplitterHandle *createHandle() override;
};

class SplitterHandle : public QSplitterHandle
{
    Q_OBJECT

public:
    SplitterHandle(Qt::Orientation orientation, Splitter *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int positionFor(QMouseEvent *event) const;
    void endDrag();

    Splitter *m_splitter;
    bool m_dragging = false;
    int m_grabOffset = 0;
};

} // namespace pelmora::ui
