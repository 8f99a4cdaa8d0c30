/*
 * Answers presses of the chooser's buttons: closing, switching between note and chord editing,
 * playing the motive and opening the manual. The handlers reach the model, the service and the
 * actions through the view at the time of the press. The mode switch replaces the view's model and
 * strategies, so its steps depend on their order.
 */
#include "chooser/buttonlisteners.h"

#include "chooser/clipmaker.h"
#include "chooser/variantstrategy.h"
#include "chooser/variantviewinterface.h"
#include "engine/scheme.h"
#include "playback/motiveplayer.h"
#include "variantmodels/variantmodel.h"

void TCloseButtonListener::HandleButtonPress(QWidget*)
{
    view->Close();
}

void TModeButtonListener::HandleButtonPress(QWidget*)
{
    // Clearing the hit areas and stopping the player come before the checks, so they happen even
    // when the mode then stays as it is.
    view->ClearPianoRollHitAreas();
    TBaseService* service = view->GetBaseService();
    if (TMotivePlayer* player = service->GetMotivePlayer())
        player->Stop();
    TVariantModel* model = view->GetVariantModel();
    if (model == nullptr || model->GetMotive() == nullptr)
        return;
    TMotive* motive = model->GetMotive();
    std::unique_ptr<TVariantModel> created =
        model->IsNoteMode() ? service->CreateChordVariantModel(motive) : service->CreateNoteVariantModel(motive);
    // The old model is still installed here, so a failed creation leaves the mode unchanged.
    if (created == nullptr)
        return;
    TVariantModel* other = created.get();

    view->GetClipMaker().Reset();
    view->DeleteStrategies();
    view->DeleteModel();
    // The move hands the new model to the view and empties created; from here on the code uses
    // other, since model points to the deleted one.
    view->InstallModel(std::move(created));
    view->UpdatePianoRollFlag();
    view->UpdateModeButton();
    view->CreateStrategies();
    // The active column stays the one it was.
    const int column = view->GetActiveColumn();
    if (TVariantStrategy* strategy = view->GetStrategy(column)) {
        strategy->ShowMenuTitle();
        view->SetTimerInterval(strategy->GetTimerInterval());
        strategy->UpdateMenuPlace(column);
    }
    TScheme* scheme = view->GetScheme();
    if (scheme != nullptr && other->GetMotive() != nullptr)
        scheme->TakeRhythmSchemeFromMotive(*other->GetMotive(), other->GetPosition(), other->GetStartPosition());
    view->Refresh();
    other->NotifyInsertPosition();
}

void TSGIPlayButtonListener::HandleButtonPress(QWidget*)
{
    TVariantModel* model = view->GetVariantModel();
    TBaseService* service = view->GetBaseService();
    if (model == nullptr || model->GetMotive() == nullptr || service->GetMotivePlayer() == nullptr)
        return;
    // Done only after the checks: a press that cannot play leaves the chooser's own sounds alone.
    view->SilenceChord();
    view->SilenceNote();
    view->SilenceClick();
    TMotive* motive = model->GetMotive();
    service->GetMotivePlayer()->PlayMotive(motive, service->FindMotivePlayerListener(motive));
}

void THelpButtonListener::HandleButtonPress(QWidget*)
{
    TBaseActionInterface* actions = view->GetActionInterface();
    if (view->IsPianoRollMode()) {
        actions->ShowManualTopic("piano_roll");
        return;
    }
    TVariantModel* model = view->GetVariantModel();
    if (model == nullptr)
        return;
    actions->ShowManualTopic(model->IsNoteMode() ? "motive_editor" : "chord_editor");
}
