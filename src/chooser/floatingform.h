#pragma once

#include <QWidget>
#include <functional>

#include "views/buttons.h"

class TBaseActionInterface;
class TBaseService;
class TVariantViewInterface;
class TWMorvane;

// Makes the variant view for the form, with the form as its owner.
using TVariantViewCreator =
    std::function<TVariantViewInterface*(TWMorvane* form, TBaseService* service, TBaseActionInterface* actions)>;

// The stay-on-top window of the variant chooser: the variant view with a bar
// of four flat buttons under it (play, mode, close, help). It is made hidden
// once at start-up; the view shows and hides it. It stays above its owner
// without being the owner's child, since the chooser is used while the main
// window (or the editor it opened from) is disabled; whoever made it deletes
// it.
class TWMorvane : public QWidget
{
public:
    static constexpr int VIEW_LEFT = 5;
    static constexpr int VIEW_TOP = 5;
    static constexpr int VIEW_WIDTH = 480;
    static constexpr int VIEW_HEIGHT = 450;
    static constexpr int BUTTON_BAR_HEIGHT = 35;

    TWMorvane(QWidget* owner, TBaseService* service, TBaseActionInterface* actions,
              const TVariantViewCreator& createView);

    TVariantViewInterface* GetVariantView() { return view; }
    TFlatButton* GetPlayButton() { return playButton; }
    TFlatButton* GetModeButton() { return modeButton; }
    TFlatButton* GetCloseButton() { return closeButton; }
    TFlatButton* GetHelpButton() { return helpButton; }

protected:
    // The close box ends the chooser as the close button does.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateVariantView(const TVariantViewCreator& createView);
    void CreateButtonBar();
    TFlatButton* CreateButton(const TGlyphRect& glyph, int left, int top, int width, int height, const char* hintKey);

    TVariantViewInterface* view = nullptr;
    TBaseService* service;
    TBaseActionInterface* actions;
    TFlatButton* playButton = nullptr;
    TFlatButton* modeButton = nullptr;
    TFlatButton* closeButton = nullptr;
    TFlatButton* helpButton = nullptr;
    TFlatGroup flatGroup;
};
