#pragma once

#include "services/services.h"

class TMotive;
class TScheme;

// How far, in steps, a soprano may move from the chord before: the soprano
// range the arrangements of a chord that follows another are built for, here
// and in the chooser's chord column.
inline constexpr int SOPRANO_REACH = 7;

// Gives the motive a complete harmony without asking the user: one voiced
// chord for every measure it touches, each chosen from the scheme's chord
// candidates so that it may follow the chord before it (the last chord of
// the context's motive, then the chord just chosen) and leads on from its
// voicing. The first motive of the period starts on the tonic, after a
// dominant in its upbeat measure; elsewhere the choice among the candidates
// is random. When no candidate leads on from the chord before, the choice is
// made again as if there were none; when the scheme offers no candidate at
// all, the first vocabulary chord usable in the key's mode is taken. The
// motive's chords are replaced without notifying its listener; its notes are
// not looked at.
void ChooseChordsForMotive(TMotive& motive, TScheme& scheme, const TMotiveAndListenerPair& context);
