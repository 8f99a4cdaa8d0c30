#include "platform/gui/windows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches its window's Show event, which comes after the window system's
// window is made and before it is mapped.
class TOwnerLink : public QObject
{
public:
    TOwnerLink(QWidget* window, QWidget* owner) : QObject(window), window(window), owner(owner)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window && event->type() == QEvent::Show)
            StandAbove();
        return false;
    }

private:
    void StandAbove()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* below = modal != nullptr && modal != window ? modal : owner.data();
        QWindow* handle = window->windowHandle();
        QWindow* belowHandle = below != nullptr ? below->window()->windowHandle() : nullptr;
        if (handle != nullptr && belowHandle != handle)
            handle->setTransientParent(belowHandle);
    }

    QWidget* window;
    QPointer<QWidget> owner;
};

} // namespace

void KeepAboveOwner(QWidget* window, QWidget* owner)
{
    window->setAttribute(Qt::WA_QuitOnClose, false);
    new TOwnerLink(window, owner);
}
