// The peer of the chooser benchmark (bench/chooser_x11.py): a bare Qt 6
// widget of the chooser view's size that follows the pointer. On each move it
// repaints a 20 x 20 square under the pointer's old and new place, and
// nothing else; with --no-repaint it repaints nothing. It runs on Qt's own
// event loop and hears the pointer through the master devices only, as the
// program does. Qt's -geometry option places it.

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cstring>

#include "platform/gui/application.h"
#include "platform/gui/x11input.h"

namespace {

constexpr int SQUARE = 20;

class PointerPeer : public QWidget
{
public:
    explicit PointerPeer(bool repaint) : repaint(repaint)
    {
        setWindowTitle("Bare Qt pointer peer");
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(480, 450);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!repaint)
            return;
        update(Square());
        at = event->position().toPoint();
        update(Square());
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        painter.fillRect(Square(), Qt::darkBlue);
    }

private:
    QRect Square() const { return QRect(at.x() - SQUARE / 2, at.y() - SQUARE / 2, SQUARE, SQUARE); }

    const bool repaint;
    QPoint at{-SQUARE, -SQUARE};
};

} // namespace

int main(int argc, char** argv)
{
    UseQtEventLoop();
    QApplication application(argc, argv);
    const bool repaint = !(argc > 1 && std::strcmp(argv[1], "--no-repaint") == 0);
    PointerPeer peer(repaint);
    peer.show();
    SelectMasterPointerEvents(*peer.windowHandle());
    return application.exec();
}
