/*
 * Builds the chooser window the first time something needs it and passes the main window's calls
 * on to the variant view inside it. Calls that need the window go through Form, which makes it;
 * calls meant for a running chooser test the view pointer and do nothing while it is null. That
 * pointer is filled in by the callback Form hands to the window.
 */
#include "shell/floatingformpart.h"

#include "chooser/chordcolumn.h"
#include "chooser/floatingform.h"
#include "chooser/menus.h"
#include "chooser/notecolumn.h"
#include "chooser/pianoroll.h"
#include "chooser/variantview.h"

std::unique_ptr<TVariantStrategy> TAppVariantViewParts::CreateChordStrategy(TVariantView* view)
{
    return std::make_unique<TChordVariantStrategy>(view);
}

std::unique_ptr<TVariantStrategy> TAppVariantViewParts::CreateNoteStrategy(TVariantView* view)
{
    // The leading :: is needed: without it the name would mean this method, which would call
    // itself without end. The result keeps its concrete type until the menu is set.
    std::unique_ptr<TNoteVariantStrategy> column = ::CreateNoteStrategy(view);
    if (column)
        column->SetMenu(std::make_unique<TNoteMenuController>(view));
    return column;
}

std::unique_ptr<TPianoRollPart> TAppVariantViewParts::CreatePianoRoll(TVariantView* view)
{
    return ::CreatePianoRoll(view);
}

TAppFloatingFormPart::TAppFloatingFormPart(QWidget* owner, TBaseService* service, TBaseActionInterface* actions)
    : owner(owner),
      service(service),
      actions(actions)
{}

TAppFloatingFormPart::~TAppFloatingFormPart() = default;

TWMorvane* TAppFloatingFormPart::Form()
{
    if (!form)
        form = std::make_unique<TWMorvane>(owner, service, actions,
                                           [this](TWMorvane* window, TBaseService* s, TBaseActionInterface* a) {
                                               // Remembers the view on its way to the window, so
                                               // that later calls reach it directly.
                                               view = new TVariantView(window, s, a, &parts);
                                               return view;
                                           });
    return form.get();
}

QWidget* TAppFloatingFormPart::GetControl()
{
    // Asking for the control builds the window, so a mere question about its width or visibility
    // does so too.
    return Form();
}

TColorPanelListener* TAppFloatingFormPart::GetVariantPopup()
{
    return GetVariantView();
}

void TAppFloatingFormPart::SetCaption(std::string text)
{
    Form()->setWindowTitle(QString::fromStdString(text));
}

void TAppFloatingFormPart::StopTimer()
{
    if (view != nullptr)
        view->StopTimer();
}

void TAppFloatingFormPart::ReleaseModel()
{
    if (view != nullptr)
        view->ReleaseModel();
}

void TAppFloatingFormPart::HandleTick()
{
    if (view != nullptr)
        view->HandleTick();
}

TVariantView* TAppFloatingFormPart::GetVariantView()
{
    // Called for its effect of filling in view.
    Form();
    return view;
}

void TAppFloatingFormPart::SetVariantViewDemoFlag(bool demo)
{
    // Goes through GetVariantView, not the bare pointer, so the flag reaches the view even when
    // the window was not made before.
    if (TVariantView* current = GetVariantView())
        current->SetDemoMode(demo);
}

void TAppFloatingFormPart::ForgetLastPlace()
{
    if (view != nullptr)
        view->ForgetLastPlace();
}

std::unique_ptr<TFloatingFormPart> CreateFloatingFormPart(QWidget* owner, TBaseService* service,
                                                          TBaseActionInterface* actions)
{
    return std::make_unique<TAppFloatingFormPart>(owner, service, actions);
}
