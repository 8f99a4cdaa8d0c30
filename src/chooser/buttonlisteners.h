#pragma once

#include "services/services.h"

class TVariantViewInterface;

// The listeners through which the buttons of the floating form reach the
// variant view. The view embeds one of each; none cares which control was
// pressed.

// Closes the chooser.
class TCloseButtonListener : public TButtonListener
{
public:
    explicit TCloseButtonListener(TVariantViewInterface* view) : view(view) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TVariantViewInterface* view;
};

// Switches the open chooser between note and chord editing of its motive.
class TModeButtonListener : public TButtonListener
{
public:
    explicit TModeButtonListener(TVariantViewInterface* view) : view(view) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TVariantViewInterface* view;
};

// Plays the chooser's motive on the canvas that shows it.
class TSGIPlayButtonListener : public TButtonListener
{
public:
    explicit TSGIPlayButtonListener(TVariantViewInterface* view) : view(view) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TVariantViewInterface* view;
};

// Opens the manual at the page of the chooser's current editor.
class THelpButtonListener : public TButtonListener
{
public:
    explicit THelpButtonListener(TVariantViewInterface* view) : view(view) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TVariantViewInterface* view;
};
