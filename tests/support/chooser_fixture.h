#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "engine/scheme.h"
#include "model/messagebundle.h"
#include "model/motives.h"
#include "platform/gui/canvas.h"
#include "platform/systeminfo.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "support/fakepointer.h"
#include "support/glyphsheet.h"
#include "support/recordingport.h"
#include "support/service_doubles.h"
#include "views/resources.h"

// A colour of the program's drawing as Qt gives it back from a picture.
inline QColor Rgb(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// What the variant chooser works in during its tests: the note columns of
// family 2, a fake pointer over the whole screen, the port on a recorder with
// a motive player, the main window's stand-in in advanced mode, a motive in
// 2/4 in C major with the tonic chord, and a scheme that offers every pitch
// with lengths of an eighth, a quarter and a half. A test's own TearDown
// deletes its chooser before this one's.
class ChooserTest : public RecordingPortTest
{
protected:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        InstallGlyphSheet();
        SetWindowsFamilyForTests(2);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        pointer = std::make_unique<TFakePointerService>(TPoint{screen.width(), screen.height()});
        SetPointerServiceForTests(pointer.get());
        service.player = &port;
        service.bundle = &bundle;
        service.instrumentConf = &instruments;
        service.advancedMode = true;
        service.cursorDelay = 10;
        motivePlayer = std::make_unique<TMotivePlayer>(&port, &instruments);
        service.motivePlayer = motivePlayer.get();
        TChord tonic(1, 3, 0);
        tonic.time = 0;
        tonic.SetVoices({27, 23, 20, 13});
        motive.SetChords({tonic});
        scheme.mode = TScheme::MODE_ALL;
        scheme.SetRhythmScheme({60, 120, 240}, false);
    }
    void TearDown() override
    {
        motivePlayer.reset();
        SetPointerServiceForTests(nullptr);
        SetWindowsFamilyForTests(2);
        TResourceFactory::ClearCache();
        RecordingPortTest::TearDown();
    }

    TEngMessageBundle bundle;
    TInstrumentConf instruments;
    TScheme scheme;
    TMotive motive{TKey(0, false), TMeasure(2, 120)};
    std::unique_ptr<TFakePointerService> pointer;
    std::unique_ptr<TMotivePlayer> motivePlayer;
    TFakeBaseService service;
    TFakeBaseActionInterface actions;
};
