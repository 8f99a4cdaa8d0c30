#pragma once

#include <memory>

#include "chooser/variantviewparts.h"
#include "shell/mainwindowparts.h"

class TWMorvane;

// The columns and the piano roll of the program's variant view: chord
// columns in chord editing, note columns with their menu and the piano roll
// in note editing.
class TAppVariantViewParts : public TVariantViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView* view) override;
    std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView* view) override;
    std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView* view) override;
};

// The floating window of the variant chooser with its variant view, as the
// main window reaches it. The window is made when first asked for, since the
// chooser shows only once the user picks a motive; until then the calls that
// act on a running chooser (its timer, ticks, model, place) do nothing. The
// window stays above the owner without being its child; the part deletes it.
class TAppFloatingFormPart : public TFloatingFormPart
{
public:
    TAppFloatingFormPart(QWidget* owner, TBaseService* service, TBaseActionInterface* actions);
    ~TAppFloatingFormPart() override;

    QWidget* GetControl() override;
    TColorPanelListener* GetVariantPopup() override;
    void SetCaption(std::string text) override;
    void StopTimer() override;
    void ReleaseModel() override;
    void HandleTick() override;
    TVariantView* GetVariantView() override;
    void SetVariantViewDemoFlag(bool demo) override;
    void ForgetLastPlace() override;

private:
    // The window, made on the first call.
    TWMorvane* Form();

    QWidget* owner;
    TBaseService* service;
    TBaseActionInterface* actions;
    // Outlives the view, which keeps a pointer to it.
    TAppVariantViewParts parts;
    std::unique_ptr<TWMorvane> form;
    TVariantView* view = nullptr;
};

std::unique_ptr<TFloatingFormPart> CreateFloatingFormPart(QWidget* owner, TBaseService* service,
                                                          TBaseActionInterface* actions);
