#pragma once

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "model/composition.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "services/panelmessages.h"
#include "support/recordingport.h"
#include "umotivecanvas_support.h"
#include "views/periodcell.h"
#include "views/periodpanel.h"
#include "views/structureheaders.h"

// The main window's message panel as far as play lights go: a play-state
// message finds the strip's cell by its canvas number and switches its light.
class TLightRelay : public QWidget
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != TPanelMessageEvent::EventType())
            return QWidget::event(event);
        const auto* message = static_cast<TPanelMessageEvent*>(event);
        if (message->message == PANEL_MESSAGE_PLAY_STATE) {
            numbers.push_back(message->lParam);
            for (TUMotiveSet* cell :
                 strip != nullptr ? strip->GetView().CollectMotiveCells() : std::vector<TUMotiveSet*>()) {
                if (cell->GetCanvas()->canvasNumber != message->lParam)
                    continue;
                if (message->wParam == PANEL_STARTED)
                    cell->ShowPlaybackStarted();
                else
                    cell->ShowPlaybackStopped();
            }
        }
        return true;
    }

    TPeriodPanel* strip = nullptr;
    std::vector<int> numbers;
};

// The main window as the strip sees it; the floating window can be shown.
class TStripService : public TCanvasService
{
public:
    bool IsFloatingFormVisible() override { return floatingFormVisible; }
    bool floatingFormVisible = false;
};

// Periods for the strip: sentences of phrases of motive counts.
struct TPhraseShape
{
    int motives;
    std::int8_t suffix;
};
using TSentenceShape = std::vector<TPhraseShape>;

inline TPeriodData MakePeriod(const std::vector<TSentenceShape>& shape, TKey key, TMeasure measure, short upbeat)
{
    TPeriodData period;
    period.key = key;
    period.measure = measure;
    period.upbeat = upbeat;
    for (const TSentenceShape& sentenceShape : shape) {
        TSentenceData sentence;
        for (const TPhraseShape& phrase : sentenceShape)
            sentence.phrases.emplace_back(phrase.motives, phrase.suffix, key, measure, upbeat);
        period.sentences.push_back(sentence);
    }
    return period;
}

// The period a new document starts with: two sentences of two phrases of
// two motives, phrases A B A1 B1, two flats, 2/4, an eighth upbeat.
inline TPeriodData MakeDefaultPeriod()
{
    return MakePeriod({{{2, 5}, {2, 6}}, {{2, 10}, {2, 11}}}, TKey(-2, true), TMeasure(2, 120), 60);
}

class StripTest : public RecordingPortTest
{
public:
    void SetUp() override
    {
        RecordingPortTest::SetUp();
        InstallGlyphSheet();
        TMotiveCanvas::CreateSharedBuffer(TMeasure(3, 120));
        service.scheme = &service.ownScheme;
        service.motivePlayer = &player;
        service.postMessagePanel = &relay;
        player.GetTimer()->period = 3'600'000;
        SetPointerServiceForTests(&pointer);
    }
    void TearDown() override
    {
        strip.reset();
        SetPointerServiceForTests(nullptr);
        TMotiveCanvas::FreeSharedBuffer();
        TCommonBufferedPanel::FreeSharedBuffer();
        TResourceFactory::ClearCache();
        RecordingPortTest::TearDown();
    }

    TPeriodPanel& Build(TPeriodData& period, int visibleWidth = 856)
    {
        strip = std::make_unique<TPeriodPanel>(nullptr, visibleWidth, &service, &period);
        strip->resize(visibleWidth, TPeriodPanel::GetPanelHeight());
        strip->show();
        relay.strip = strip.get();
        return *strip;
    }
    std::vector<TUMotiveSet*> Cells() { return strip->GetView().CollectMotiveCells(); }

    // One timer period of the player, then the posted messages.
    void Tick()
    {
        player.GetTimer()->TickNow();
        QCoreApplication::sendPostedEvents(&relay);
    }

    TInstrumentConf set;
    TMotivePlayer player{&port, &set};
    TStripService service;
    TFakePointerService pointer;
    TLightRelay relay;
    std::unique_ptr<TPeriodPanel> strip;
};
