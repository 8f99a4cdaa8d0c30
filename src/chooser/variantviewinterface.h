#pragma once

#include "services/services.h"

class QWidget;
class TClipMaker;
class TFlatButton;
class TVariantStrategy;

// The buttons of the floating form's bar.
enum class TBarButton { CLOSE, MODE, PLAY, HELP };

// The variant view as its floating form and the form's buttons see it. The
// view is a control of the floating form; it owns its model and its two
// column strategies. Every operation runs on the user-interface thread.
class TVariantViewInterface : public TColorPanelListener
{
public:
    // The view's own control, to be placed on the form.
    virtual QWidget* GetPanel() = 0;
    // The button's matching listener acts when the button goes down.
    virtual void AttachButton(TBarButton which, TFlatButton* button) = 0;

    // Ends the chooser: stops playback, enables the main window or the editor
    // form again, hides the form, silences and drops the model.
    virtual void Close() = 0;
    virtual void SilenceChord() = 0;
    virtual void SilenceNote() = 0;
    virtual void SilenceClick() = 0;

    virtual TBaseService* GetBaseService() = 0;
    virtual TBaseActionInterface* GetActionInterface() = 0;
    // The scheme the chooser was last opened with; null before that.
    virtual TScheme* GetScheme() = 0;
    virtual bool IsPianoRollMode() = 0;
    virtual void ClearPianoRollHitAreas() = 0;
    virtual TClipMaker& GetClipMaker() = 0;

    // The parts of a switch between note and chord editing.
    virtual void DeleteStrategies() = 0;
    virtual void DeleteModel() = 0;
    virtual void InstallModel(std::unique_ptr<TVariantModel> model) = 0;
    virtual void UpdatePianoRollFlag() = 0;
    virtual void UpdateModeButton() = 0;
    virtual void CreateStrategies() = 0;
    virtual int GetActiveColumn() = 0;
    // The strategy of column 0 or 1; null while the chooser is closed.
    virtual TVariantStrategy* GetStrategy(int column) = 0;
    virtual void SetTimerInterval(int milliseconds) = 0;
    // Rebuilds the columns after the model moved.
    virtual void Refresh() = 0;
};
