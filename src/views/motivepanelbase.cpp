/*
 * Gives the motive panels their shared start: keeps the owner, service and scheme it is handed and
 * fills the background with FACE_COLOR.
 */
#include "views/motivepanelbase.h"

#include <QPalette>

#include "platform/gui/canvas.h"
#include "views/buttons.h"

TMotivePanelBase::TMotivePanelBase(QWidget* owner, TBaseService* service, TScheme* scheme)
    : QWidget(owner),
      service(service),
      scheme(scheme)
{
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor::fromRgb(ToRgb(FACE_COLOR)));
    setPalette(face);
    setAutoFillBackground(true);
}
