#pragma once

#include <QWidget>

#include "model/commonconsts.h"
#include "model/measure.h"
#include "model/notes.h"

class QComboBox;
class QLabel;
class QListWidget;
class TBaseService;
class THintPanel;

// Pictures of the three motive types.
inline constexpr TGlyphRect GLYPH_IAMB_SCHEME = GLYPH_UPBEAT_TYPES[0];
inline constexpr TGlyphRect GLYPH_CHOREE_SCHEME = GLYPH_UPBEAT_TYPES[1];
inline constexpr TGlyphRect GLYPH_AMPHIBRACH_SCHEME = GLYPH_UPBEAT_TYPES[2];

// The motive type (iamb, choree or amphibrach) and the length of the upbeat,
// with a picture of the type. The lengths offered are those shorter than the
// measure.
class TZataktPanel : public QWidget
{
public:
    enum TMotiveType { IAMB = 0, CHOREE = 1, AMPHIBRACH = 2 };

    TZataktPanel(QWidget* owner, TMeasure measure, TBaseService* service);

    static int GetPanelWidth() { return 167; }
    static int GetPanelHeight() { return 91; }

    // Fills the lengths and the types, shows an amphibrach of an eighth and
    // connects the type list.
    void FillMotiveTypes();
    // Offers the first min(measure / 30 - 1, 8) lengths and chooses the
    // first.
    void FillDurations();
    // Offers the lengths of the new measure, keeping the chosen one when it
    // is still offered.
    void SetMeasure(TMeasure newMeasure);
    // A duration item beyond the list chooses no length.
    void SetUpbeat(int type, int durationItem);
    void SetRandomUpbeat();
    void UpdateLabel();
    void UpdatePicture();
    // Ticks before the bar line: 0 for a choree, the chosen length for an
    // amphibrach, the measure less the chosen length for an iamb. No length
    // chosen counts as the shortest.
    DURATION GetUpbeatDuration() const;

    THintPanel* picture;
    QListWidget* typeList;
    QComboBox* durationCombo;
    QLabel* durationLabel;
    TMeasure measure;
    TBaseService* service;
};
