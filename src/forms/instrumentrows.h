#pragma once

#include <string>
#include <vector>

#include "playback/catalogue.h"
#include "playback/instruments.h"
#include "services/services.h"
#include "views/buttons.h"

class TInstrForm;

// A sunken cell that shows one text: a program or drum-key name, or a volume.
// A text too wide for the cell is cut and ends in "...".
class TNameControl : public TCommonBufferedPanel
{
public:
    static constexpr int HEIGHT = 24;

    explicit TNameControl(QWidget* owner);

    // Stores and paints a text that differs from the shown one; an equal text
    // paints nothing.
    void SetText(std::string newText);
    const std::string& GetText() const { return text; }
    // The text as it fits the cell's width less 4 pixels on each side.
    std::string FitText() const;
    void DrawPicture() override;

private:
    std::string text;
};

// A sunken box with a check mark while checked (muted). A click toggles it
// and then tells the listener.
class TMuteCheckBox : public TCommonBufferedPanel
{
public:
    explicit TMuteCheckBox(QWidget* owner);

    // Stores and paints a changed state; no listener is told.
    void SetChecked(bool value);
    bool IsChecked() const { return checked; }
    void SetListener(TButtonListener* newListener) { listener = newListener; }
    void Toggle();
    void DrawPicture() override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool checked = true;
    TButtonListener* listener = nullptr;
};

// The button beside a cell that opens the dialog that changes its value.
class TEditButton : public TRealButton
{
public:
    explicit TEditButton(QWidget* owner);
};

// A program or drum-key row: its button opens the chooser on the row's
// catalogue, which auditions the entries through this controller; OK stores
// the chosen number. Every channel gets the set's programs and volumes back
// when the chooser closes.
class TPitchNameController : public TButtonListener, public TPitchSelectionListener
{
public:
    void HandleButtonPress(QWidget* sender) override;

protected:
    TPitchNameController(TInstrForm* editor, bool drums, int TInstrumentConf::*value,
                         void (TInstrumentConf::*setter)(int), const char* captionKey);
    TPlayer* Port() const;

    TInstrForm* editor;
    bool sounding = false;

private:
    bool drums;
    int TInstrumentConf::*value;
    void (TInstrumentConf::*setter)(int);
    const char* captionKey;
};

// A program row: the audition changes the program of the row's channel and
// sounds the row's keys.
class TProgramNameController : public TPitchNameController
{
public:
    void StartPitch(int number) override;
    void StopPitch() override;
    void StopAudition();

protected:
    TProgramNameController(TInstrForm* editor, int TInstrumentConf::*value, void (TInstrumentConf::*setter)(int),
                           const char* captionKey, int channel, std::vector<int> keys);

private:
    int channel;
    std::vector<int> keys;
};

// A metronome row: the audition sounds the drum key itself on the metronome
// channel.
class TDrumKeyNameController : public TPitchNameController
{
public:
    void StartPitch(int number) override;
    void StopPitch() override;
    void StopAudition();

protected:
    TDrumKeyNameController(TInstrForm* editor, int TInstrumentConf::*value, void (TInstrumentConf::*setter)(int),
                           const char* captionKey);

private:
    int soundingKey = -1;
};

class TMelodyPitchNameController : public TProgramNameController
{
public:
    explicit TMelodyPitchNameController(TInstrForm* editor);
};

class TChordPitchNameController : public TProgramNameController
{
public:
    explicit TChordPitchNameController(TInstrForm* editor);
};

class TBassPitchNameController : public TProgramNameController
{
public:
    explicit TBassPitchNameController(TInstrForm* editor);
};

class TSGIMelodyPitchNameController : public TProgramNameController
{
public:
    explicit TSGIMelodyPitchNameController(TInstrForm* editor);
};

class TSGIChordPitchNameController : public TProgramNameController
{
public:
    explicit TSGIChordPitchNameController(TInstrForm* editor);
};

class TMetronomeUpBeatPitchNameController : public TDrumKeyNameController
{
public:
    explicit TMetronomeUpBeatPitchNameController(TInstrForm* editor);
};

class TMetronomeBeatPitchNameController : public TDrumKeyNameController
{
public:
    explicit TMetronomeBeatPitchNameController(TInstrForm* editor);
};

// A volume row: its button asks for a volume; OK stores it.
class TVolumeController : public TButtonListener
{
public:
    void HandleButtonPress(QWidget* sender) override;

protected:
    TVolumeController(TInstrForm* editor, int TInstrumentConf::*value, void (TInstrumentConf::*setter)(int),
                      const char* captionKey);

private:
    TInstrForm* editor;
    int TInstrumentConf::*value;
    void (TInstrumentConf::*setter)(int);
    const char* captionKey;
};

class TMelodyVolumeNameController : public TVolumeController
{
public:
    explicit TMelodyVolumeNameController(TInstrForm* editor);
};

class TChordVolumeController : public TVolumeController
{
public:
    explicit TChordVolumeController(TInstrForm* editor);
};

class TBassVolumeController : public TVolumeController
{
public:
    explicit TBassVolumeController(TInstrForm* editor);
};

class TSGIMelodyVolumeController : public TVolumeController
{
public:
    explicit TSGIMelodyVolumeController(TInstrForm* editor);
};

class TSGIChordVolumeController : public TVolumeController
{
public:
    explicit TSGIChordVolumeController(TInstrForm* editor);
};

class TMetronomeVolumeController : public TVolumeController
{
public:
    explicit TMetronomeVolumeController(TInstrForm* editor);
};

// A mute box: copies the box's state into the set after each click.
class TMuteController : public TButtonListener
{
public:
    void HandleButtonPress(QWidget* sender) override;

protected:
    TMuteController(TInstrForm* editor, int box, void (TInstrumentConf::*setter)(bool));

private:
    TInstrForm* editor;
    int box;
    void (TInstrumentConf::*setter)(bool);
};

class TMelodyMuteController : public TMuteController
{
public:
    explicit TMelodyMuteController(TInstrForm* editor);
};

class TChordMuteController : public TMuteController
{
public:
    explicit TChordMuteController(TInstrForm* editor);
};

class TBassMuteController : public TMuteController
{
public:
    explicit TBassMuteController(TInstrForm* editor);
};

class TMetronomeMuteController : public TMuteController
{
public:
    explicit TMetronomeMuteController(TInstrForm* editor);
};

// The editor's flat buttons.
class TNewActionListener : public TButtonListener
{
public:
    explicit TNewActionListener(TInstrForm* editor) : editor(editor) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TInstrForm* editor;
};

class TOpenActionListener : public TButtonListener
{
public:
    explicit TOpenActionListener(TInstrForm* editor) : editor(editor) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TInstrForm* editor;
};

class TSaveActionListener : public TButtonListener
{
public:
    explicit TSaveActionListener(TInstrForm* editor) : editor(editor) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TInstrForm* editor;
};

// Appends the test motive to what the motive player plays.
class TPlayButtonListener : public TButtonListener
{
public:
    explicit TPlayButtonListener(TInstrForm* editor) : editor(editor) {}
    void HandleButtonPress(QWidget* sender) override;

private:
    TInstrForm* editor;
};
