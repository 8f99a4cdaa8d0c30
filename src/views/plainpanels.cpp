/*
 * Develops the source by one method; a new source clears the result histories, a further round
 * keeps the shown results there and plays the new ones.
 */
#include "views/plainpanels.h"

#include "engine/scheme.h"

// The method is kept by reference and must outlive the panel.
TPlainEffectPanel::TPlainEffectPanel(QWidget* owner, const TDevelopmentMethod& method, TBaseService* service,
                                     TScheme* scheme)
    : TEffectMotivePanel(owner, method.hasMore, service, scheme),
      method(method)
{}

void TPlainEffectPanel::ApplyEffect(TMotive motive)
{
    StopPlayback();
    SetSourceMotive(motive);
    ChangeResultsQuietly([&] {
        ClearResultHistories();
        ShowResults(method.develop(source, scheme->vocabulary));
    });
}

void TPlainEffectPanel::Regenerate()
{
    if (!method.hasMore)
        return;
    // The snapshots come first because ShowResults replaces what is on show.
    SnapshotAllResults();
    ChangeResultsQuietly([&] { ShowResults(method.develop(source, scheme->vocabulary)); });
    PlayAll();
}
