/*
 * Builds the chooser's window from a view that a creator function supplies and a bar of four
 * buttons under it. The constructor makes the view first and the buttons with it, then hands each
 * button to the view. The view decides how the window ends: a close event goes to its Close and is
 * then accepted.
 */
#include "chooser/floatingform.h"

#include <QCloseEvent>

#include "chooser/variantviewinterface.h"
#include "forms/formlook.h"
#include "model/messagebundle.h"
#include "platform/gui/canvas.h"
#include "platform/gui/windows.h"

TWMorvane::TWMorvane(QWidget* owner, TBaseService* service, TBaseActionInterface* actions,
                     const TVariantViewCreator& createView)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      service(service),
      actions(actions)
{
    // Used while the window it opened from is disabled.
    KeepAboveOwner(this, owner);
    // The chooser's menus replace the caption as soon as it opens.
    setWindowTitle("REZ");
    setFont(MakeFixedFont(8, false));
    CreateVariantView(createView);
    // Gives 490 by 495: the view with 5 pixels to its left, right and top. It ends at row 454, so
    // the buttons, 26 high from 463, fit below it.
    setFixedSize(VIEW_WIDTH + 10, VIEW_HEIGHT + BUTTON_BAR_HEIGHT + 10);
    view->AttachButton(TBarButton::CLOSE, closeButton);
    view->AttachButton(TBarButton::MODE, modeButton);
    view->AttachButton(TBarButton::PLAY, playButton);
    view->AttachButton(TBarButton::HELP, helpButton);
    SetFaceColor(this);
}

void TWMorvane::CreateVariantView(const TVariantViewCreator& createView)
{
    view = createView(this, service, actions);
    QWidget* panel = view->GetPanel();
    panel->setParent(this);
    panel->setGeometry(VIEW_LEFT, VIEW_TOP, VIEW_WIDTH, VIEW_HEIGHT);
    CreateButtonBar();
}

void TWMorvane::CreateButtonBar()
{
    // Play, mode and close stand edge to edge: 407 + 27 = 434 and 434 + 27 = 461. A new width
    // moves the next button.
    playButton = CreateButton(GLYPH_CHOOSER_BAR[0], 407, 463, 27, 26, "play motive");
    // The view sets the mode button's glyph and hint for the editor it shows.
    modeButton = CreateButton(GLYPH_CHOOSER_BAR[1], 434, 463, 27, 26, nullptr);
    closeButton = CreateButton(GLYPH_CHOOSER_BAR[2], 461, 463, 26, 26, "close window");
    helpButton = CreateButton(GLYPH_CHOOSER_BAR[3], 2, 463, 27, 26, "help");
}

TFlatButton* TWMorvane::CreateButton(const TGlyphRect& glyph, int left, int top, int width, int height,
                                     const char* hintKey)
{
    auto* button = new TFlatButton(this, glyph);
    button->SetGroup(&flatGroup);
    button->setGeometry(left, top, width, height);
    TMessageBundle* bundle = service->GetMessageBundle();
    // Without a key or a bundle the button gets no tooltip here.
    if (hintKey != nullptr && bundle != nullptr)
        button->setToolTip(QString::fromStdString(bundle->GetText(hintKey)));
    return button;
}

void TWMorvane::closeEvent(QCloseEvent* event)
{
    view->Close();
    event->accept();
}
