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
{
    form = std::make_unique<TWMorvane>(owner, service, actions,
                                       [this](TWMorvane* window, TBaseService* s, TBaseActionInterface* a) {
                                           view = new TVariantView(window, s, a, &parts);
                                           return view;
                                       });
}

TAppFloatingFormPart::~TAppFloatingFormPart() = default;

QWidget* TAppFloatingFormPart::GetControl()
{
    return form.get();
}

TColorPanelListener* TAppFloatingFormPart::GetVariantPopup()
{
    return GetVariantView();
}

void TAppFloatingFormPart::SetCaption(std::string text)
{
    form->setWindowTitle(QString::fromStdString(text));
}

void TAppFloatingFormPart::StopTimer()
{
    if (TVariantView* current = GetVariantView())
        current->StopTimer();
}

void TAppFloatingFormPart::ReleaseModel()
{
    if (TVariantView* current = GetVariantView())
        current->ReleaseModel();
}

void TAppFloatingFormPart::HandleTick()
{
    if (TVariantView* current = GetVariantView())
        current->HandleTick();
}

TVariantView* TAppFloatingFormPart::GetVariantView()
{
    return view;
}

void TAppFloatingFormPart::SetVariantViewDemoFlag(bool demo)
{
    if (TVariantView* current = GetVariantView())
        current->SetDemoMode(demo);
}

void TAppFloatingFormPart::ForgetLastPlace()
{
    if (TVariantView* current = GetVariantView())
        current->ForgetLastPlace();
}

std::unique_ptr<TFloatingFormPart> CreateFloatingFormPart(QWidget* owner, TBaseService* service,
                                                          TBaseActionInterface* actions)
{
    return std::make_unique<TAppFloatingFormPart>(owner, service, actions);
}
