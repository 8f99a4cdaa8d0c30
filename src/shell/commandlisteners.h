#pragma once

#include <string>

#include "services/services.h"

class TMainWindow;

// The listeners that connect the main window's owner-drawn buttons to its
// commands. None of them owns what it points to.

// The how-to buttons: each starts its demonstration.
class THowToSimpleWayButtonListener : public TButtonListener
{
public:
    explicit THowToSimpleWayButtonListener(TBaseActionInterface* actions) : actions(actions) {}
    void HandleButtonPress(QWidget*) override { actions->StartSimpleEffectDemo(); }
    TBaseActionInterface* actions;
};

class THowToRelWayButtonListener : public TButtonListener
{
public:
    explicit THowToRelWayButtonListener(TBaseActionInterface* actions) : actions(actions) {}
    void HandleButtonPress(QWidget*) override { actions->StartRelEffectDemo(); }
    TBaseActionInterface* actions;
};

class THowToPitchButtonListener : public TButtonListener
{
public:
    explicit THowToPitchButtonListener(TBaseActionInterface* actions) : actions(actions) {}
    void HandleButtonPress(QWidget*) override { actions->StartSelectNotesDemo(); }
    TBaseActionInterface* actions;
};

class THowToChordButtonListener : public TButtonListener
{
public:
    explicit THowToChordButtonListener(TBaseActionInterface* actions) : actions(actions) {}
    void HandleButtonPress(QWidget*) override { actions->StartSelectChordDemo(); }
    TBaseActionInterface* actions;
};

// A help button: shows its manual topic.
class TDorudHelpButtonListener : public TButtonListener
{
public:
    TDorudHelpButtonListener(TBaseActionInterface* actions, std::string topic)
        : actions(actions),
          topic(std::move(topic))
    {}
    void HandleButtonPress(QWidget*) override { actions->ShowManualTopic(topic); }
    TBaseActionInterface* actions;
    std::string topic;
};

// The three instrument-set buttons.
class TNewInstrSetListener : public TButtonListener
{
public:
    explicit TNewInstrSetListener(TMainWindow* window) : window(window) {}
    void HandleButtonPress(QWidget* sender) override;
    TMainWindow* window;
};

class TModifyInstrSetListener : public TButtonListener
{
public:
    explicit TModifyInstrSetListener(TMainWindow* window) : window(window) {}
    void HandleButtonPress(QWidget* sender) override;
    TMainWindow* window;
};

class TDeleteInstrSetListener : public TButtonListener
{
public:
    explicit TDeleteInstrSetListener(TMainWindow* window) : window(window) {}
    void HandleButtonPress(QWidget* sender) override;
    TMainWindow* window;
};

// The simple-mode and advanced-mode buttons: the pressed one sets the mode
// and puts the other one up.
class TSwitchModeButtonListener : public TButtonListener
{
public:
    explicit TSwitchModeButtonListener(TMainWindow* window) : window(window) {}
    void HandleButtonPress(QWidget* sender) override;
    TMainWindow* window;
};
