#pragma once

#include <array>

// Program-wide constants: the document vocabulary, the punctuation of the
// hand-written XML files and the glyph rectangles of "glyphs.bmp".

inline constexpr char DOCUMENT_EXTENSION[] = "ptt";
inline constexpr char DEFAULT_TITLE[] = "Untitled";
inline constexpr char HELP_URL_PREFIX[] = "file:///";
// The folder of the instrument-set files inside the program folder.
inline constexpr char INSTRUMENTS_FOLDER[] = "instruments";

inline constexpr char XML_OPEN_TAG[] = "<";
inline constexpr char XML_OPEN_END_TAG[] = "</";
inline constexpr char XML_CLOSE_TAG[] = ">";
inline constexpr char XML_CLOSE_EMPTY_TAG[] = "/>";
inline constexpr char XML_ATTRIBUTE_START[] = "=\"";

inline constexpr char TAG_PERIOD[] = "PERIOD";
inline constexpr char TAG_MEASURE[] = "MEASURE";
inline constexpr char TAG_KEY[] = "KEY";
inline constexpr char TAG_MOTIVE_TYPE[] = "MOTIVE_TYPE";
inline constexpr char TAG_TEMP[] = "TEMP";
inline constexpr char TAG_SENTENCE[] = "SENTENCE";
inline constexpr char TAG_PHRASE[] = "PHRASE";
inline constexpr char TAG_MOTIVE[] = "MOTIVE";
inline constexpr char TAG_CHORDS[] = "CHORDS";
inline constexpr char TAG_CHORD[] = "CHORD";
inline constexpr char TAG_NOTES[] = "NOTES";
inline constexpr char TAG_NOTE[] = "NOTE";

inline constexpr char ATTR_VALUE[] = "VALUE";
inline constexpr char ATTR_BEATS_PER_MEASURE[] = "BEATS_PER_MEASURE";
inline constexpr char ATTR_BEAT_VALUE[] = "BEAT_VALUE";
inline constexpr char ATTR_SIGN[] = "SIGN";
inline constexpr char ATTR_LAD[] = "LAD";
inline constexpr char ATTR_SUFFIX[] = "SUFFIX";
inline constexpr char ATTR_CHORD_TYPE[] = "CHORD_TYPE";
inline constexpr char ATTR_CHORDING_NOTE[] = "CHORDING_NOTE";
inline constexpr char ATTR_TIME[] = "TIME";
inline constexpr char ATTR_BASS[] = "BASS";
inline constexpr char ATTR_TENOR[] = "TENOR";
inline constexpr char ATTR_ALT[] = "ALT";
inline constexpr char ATTR_SOPRANO[] = "SOPRANO";
inline constexpr char ATTR_PITCH[] = "PITCH";
inline constexpr char ATTR_DURATION[] = "DURATION";

inline constexpr char VAL_MAJOR[] = "MAJOR";
inline constexpr char VAL_MINOR[] = "MINOR";
inline constexpr char VAL_SHARP[] = "SHARP";
inline constexpr char VAL_NONE[] = "NONE";
inline constexpr char VAL_YES[] = "YES";
inline constexpr char VAL_NO[] = "NO";

inline constexpr char DUR_SIXTEENTH[] = "SIXTEENTH";
inline constexpr char DUR_EIGHTH[] = "EIGHTH";
inline constexpr char DUR_POINTED_EIGHTH[] = "POINTED_EIGHTH";
inline constexpr char DUR_QUARTER[] = "QUARTER";
inline constexpr char DUR_QUARTER_AND_SIXTEENTH[] = "QUARTER_AND_SIXTEENTH";
inline constexpr char DUR_POINTED_QUARTER[] = "POINTED_QUARTER";
inline constexpr char DUR_QUARTER_AND_POINTED_EIGHTH[] = "QUARTER_AND_POINTED_EIGHTH";
inline constexpr char DUR_HALF[] = "HALF";

inline constexpr char SUFFIX_A[] = "A";
inline constexpr char SUFFIX_B[] = "B";
inline constexpr char SUFFIX_C[] = "C";
inline constexpr char SUFFIX_D[] = "D";
inline constexpr char SUFFIX_E[] = "E";
inline constexpr char SUFFIX_A1[] = "A1";
inline constexpr char SUFFIX_B1[] = "B1";
inline constexpr char SUFFIX_C1[] = "C1";
inline constexpr char SUFFIX_D1[] = "D1";
inline constexpr char SUFFIX_E1[] = "E1";
inline constexpr char SUFFIX_A2[] = "A2";

// A glyph of the sheet: left, top, right and bottom in sheet pixels, all four
// inclusive, so a glyph is right - left + 1 pixels wide.
struct TGlyphRect
{
    int left;
    int top;
    int right;
    int bottom;

    constexpr int Width() const { return right - left + 1; }
    constexpr int Height() const { return bottom - top + 1; }
    constexpr bool operator==(const TGlyphRect&) const = default;
};

// The glyph sheet is at least this large.
inline constexpr int GLYPH_SHEET_WIDTH = 637;
inline constexpr int GLYPH_SHEET_HEIGHT = 420;

// Glyphs of the notation and the chord labels.
// staff head with the clefs, drawn by the notation painter at (0, 19)
inline constexpr TGlyphRect GLYPH_STAFF_HEAD{0, 0, 42, 112};
// sharp: the sharps of the key signature and the accidental of code 1
inline constexpr TGlyphRect GLYPH_SHARP{59, 4, 66, 20};
// flat: the flats of the key signature
inline constexpr TGlyphRect GLYPH_FLAT{74, 5, 79, 19};
// accidental of code 2
inline constexpr TGlyphRect GLYPH_DOUBLE_SHARP{47, 8, 52, 19};
// accidental of code 5
inline constexpr TGlyphRect GLYPH_NATURAL{84, 5, 89, 20};
// dot after a note or rest of 90 or 180 ticks
inline constexpr TGlyphRect GLYPH_DOT{95, 31, 98, 34};
// note head of 240 ticks and more: chord note, other note, sounding note
inline constexpr std::array<TGlyphRect, 3> GLYPH_HEAD_LONG{
    TGlyphRect{48, 25, 57, 34},
    TGlyphRect{310, 46, 319, 55},
    TGlyphRect{310, 58, 319, 67},
};
// note head under 240 ticks, stem up: chord note, other note, sounding note
inline constexpr std::array<TGlyphRect, 3> GLYPH_HEAD_STEM_UP{
    TGlyphRect{63, 25, 72, 34},
    TGlyphRect{325, 46, 334, 55},
    TGlyphRect{325, 58, 334, 67},
};
// note head under 240 ticks, stem down: chord note, other note, sounding note
inline constexpr std::array<TGlyphRect, 3> GLYPH_HEAD_STEM_DOWN{
    TGlyphRect{79, 25, 88, 34},
    TGlyphRect{341, 46, 350, 55},
    TGlyphRect{341, 58, 350, 67},
};
// plain stem of 120, 180 and 240 ticks
inline constexpr TGlyphRect GLYPH_STEM{98, 40, 99, 67};
// stem with one flag up (60 and 90 ticks), two flags up (30), two flags down (30), one flag down (60 and 90)
inline constexpr std::array<TGlyphRect, 4> GLYPH_STEM_FLAGS{
    TGlyphRect{48, 40, 55, 67},
    TGlyphRect{62, 40, 69, 67},
    TGlyphRect{74, 40, 81, 67},
    TGlyphRect{86, 40, 93, 67},
};
// rests of 240 and 480 ticks (one glyph, drawn at two heights), of 120 and 180, of 60 and 90, of 30
inline constexpr std::array<TGlyphRect, 4> GLYPH_RESTS{
    TGlyphRect{47, 81, 55, 84},
    TGlyphRect{62, 75, 70, 94},
    TGlyphRect{77, 74, 84, 93},
    TGlyphRect{92, 74, 100, 93},
};
// chord degree labels of degrees 1 to 7 (TChord::degreeGlyph)
inline constexpr std::array<TGlyphRect, 7> GLYPH_CHORD_DEGREE{
    TGlyphRect{49, 102, 56, 118}, TGlyphRect{57, 102, 62, 118}, TGlyphRect{66, 102, 75, 118},
    TGlyphRect{78, 102, 85, 118}, TGlyphRect{49, 122, 56, 138}, TGlyphRect{59, 122, 70, 138},
    TGlyphRect{73, 122, 86, 138},
};
// degree label of the cadential six-four chord
inline constexpr TGlyphRect GLYPH_CHORD_K{94, 98, 101, 114};
// sixth-chord forms of the degree labels of degrees 2 and 3
inline constexpr std::array<TGlyphRect, 2> GLYPH_CHORD_SIXTH_FORM{
    TGlyphRect{102, 2, 114, 18},
    TGlyphRect{116, 2, 128, 18},
};
// chord figures (TChord::figureGlyph): root-position triad, sixth, six-four, seventh, six-five, four-three, second
inline constexpr std::array<TGlyphRect, 7> GLYPH_CHORD_FIGURE{
    TGlyphRect{48, 142, 62, 150}, TGlyphRect{65, 142, 70, 150}, TGlyphRect{73, 142, 87, 150},
    TGlyphRect{48, 154, 53, 162}, TGlyphRect{56, 154, 70, 162}, TGlyphRect{72, 154, 86, 162},
    TGlyphRect{48, 165, 53, 173},
};
// the 2 by 2 figure that goes with the two sixth-chord forms
inline constexpr TGlyphRect GLYPH_CHORD_FIGURE_SMALL{48, 69, 49, 70};
// duration symbols of notes of 240, 120, 60, 30, 180, 90, 150 and 210 ticks, then of rests of 240, 120, 60, 30, 180,
// 90, 150 and 210 ticks (GetDurationGlyphRect)
inline constexpr std::array<TGlyphRect, 16> GLYPH_DURATION{
    TGlyphRect{131, 1, 146, 33},   TGlyphRect{148, 1, 163, 33},   TGlyphRect{165, 1, 185, 33},
    TGlyphRect{187, 1, 207, 33},   TGlyphRect{209, 1, 228, 33},   TGlyphRect{230, 1, 250, 33},
    TGlyphRect{393, 71, 419, 103}, TGlyphRect{421, 71, 447, 103}, TGlyphRect{470, 2, 488, 34},
    TGlyphRect{470, 36, 482, 68},  TGlyphRect{500, 36, 511, 68},  TGlyphRect{513, 36, 525, 68},
    TGlyphRect{516, 2, 531, 34},   TGlyphRect{484, 36, 498, 68},  TGlyphRect{533, 2, 555, 34},
    TGlyphRect{490, 2, 514, 34},
};
// scale-degree labels of degrees 1 to 7 (GetDegreeGlyphRect)
inline constexpr std::array<TGlyphRect, 7> GLYPH_DEGREE_LABEL{
    TGlyphRect{580, 301, 596, 315}, TGlyphRect{580, 282, 596, 296}, TGlyphRect{580, 262, 596, 276},
    TGlyphRect{580, 244, 596, 258}, TGlyphRect{580, 225, 596, 239}, TGlyphRect{580, 206, 596, 220},
    TGlyphRect{580, 187, 596, 201},
};

// Glyphs of controls, grouped by the control that uses them.
// tool-bar buttons of the main window (new, save, open, play, stop)
inline constexpr std::array<TGlyphRect, 6> GLYPH_TOOLBAR{
    TGlyphRect{298, 261, 312, 279}, TGlyphRect{273, 261, 291, 279}, TGlyphRect{253, 261, 271, 279},
    TGlyphRect{319, 261, 340, 278}, TGlyphRect{319, 241, 328, 258}, TGlyphRect{526, 237, 541, 252},
};
// instrument-set buttons of the main window
inline constexpr std::array<TGlyphRect, 3> GLYPH_INSTRUMENT_SET{
    TGlyphRect{186, 259, 200, 277},
    TGlyphRect{186, 239, 200, 257},
    TGlyphRect{203, 239, 221, 257},
};
// controls of the instrument editor
inline constexpr std::array<TGlyphRect, 6> GLYPH_INSTRUMENT_EDITOR{
    TGlyphRect{186, 259, 200, 277}, TGlyphRect{207, 259, 228, 276}, TGlyphRect{161, 259, 179, 277},
    TGlyphRect{418, 146, 439, 166}, TGlyphRect{505, 199, 513, 207}, TGlyphRect{475, 195, 490, 207},
};
// left tool panel and tab bar of the main window: how-to buttons, help buttons, simple-mode and advanced-mode buttons
inline constexpr std::array<TGlyphRect, 4> GLYPH_TOOL_PANEL{
    TGlyphRect{530, 106, 594, 121},
    TGlyphRect{479, 72, 496, 89},
    TGlyphRect{3, 389, 97, 404},
    TGlyphRect{101, 389, 195, 404},
};
// the six note-mode buttons
inline constexpr std::array<TGlyphRect, 6> GLYPH_NOTE_MODES{
    TGlyphRect{93, 195, 108, 226}, TGlyphRect{583, 2, 598, 33},   TGlyphRect{583, 35, 598, 66},
    TGlyphRect{558, 70, 573, 101}, TGlyphRect{575, 70, 590, 101}, TGlyphRect{592, 70, 607, 101},
};
// the four rhythm-mode buttons; the first three are the duration symbols of 120, 60 and 30 ticks
inline constexpr std::array<TGlyphRect, 4> GLYPH_RHYTHM_MODES{
    TGlyphRect{148, 1, 163, 33},
    TGlyphRect{165, 1, 185, 33},
    TGlyphRect{187, 1, 207, 33},
    TGlyphRect{569, 138, 583, 169},
};
// the two chord-mode buttons
inline constexpr std::array<TGlyphRect, 2> GLYPH_CHORD_MODES{
    TGlyphRect{47, 195, 62, 226},
    TGlyphRect{70, 195, 85, 226},
};
// pictures of the motive types 0, 1 and 2 in the upbeat chooser
inline constexpr std::array<TGlyphRect, 3> GLYPH_UPBEAT_TYPES{
    TGlyphRect{1, 285, 72, 316},
    TGlyphRect{77, 285, 141, 316},
    TGlyphRect{146, 285, 220, 316},
};
// play, more and play-all buttons of a development panel's result row
inline constexpr std::array<TGlyphRect, 3> GLYPH_RESULT_ROW{
    TGlyphRect{418, 146, 439, 166},
    TGlyphRect{361, 147, 382, 167},
    TGlyphRect{443, 146, 464, 166},
};
// button bar of the floating chooser window and of its view
inline constexpr std::array<TGlyphRect, 5> GLYPH_CHOOSER_BAR{
    TGlyphRect{418, 146, 439, 166}, TGlyphRect{418, 125, 439, 145}, TGlyphRect{443, 125, 463, 145},
    TGlyphRect{454, 71, 475, 91},   TGlyphRect{465, 125, 486, 145},
};
// icon of the panel chooser and drop-target mark of a motive canvas
inline constexpr TGlyphRect GLYPH_PANEL_MARK{209, 157, 222, 170};
// coloured boxes of levels 0, 1 and 2
inline constexpr std::array<TGlyphRect, 3> GLYPH_LEVEL_BOXES{
    TGlyphRect{136, 194, 145, 245},
    TGlyphRect{148, 194, 158, 257},
    TGlyphRect{161, 194, 170, 243},
};
// back and forward buttons of a motive canvas and of the piano roll, enabled and disabled
inline constexpr std::array<TGlyphRect, 4> GLYPH_HISTORY{
    TGlyphRect{71, 232, 82, 241},
    TGlyphRect{90, 232, 101, 241},
    TGlyphRect{71, 242, 82, 251},
    TGlyphRect{90, 242, 101, 251},
};
// the two looks of the play panel
inline constexpr std::array<TGlyphRect, 2> GLYPH_PLAY_PANEL{
    TGlyphRect{344, 237, 360, 257},
    TGlyphRect{364, 238, 381, 259},
};
// four buttons of the motive canvas
inline constexpr std::array<TGlyphRect, 4> GLYPH_CANVAS_BUTTONS{
    TGlyphRect{1, 229, 17, 245},
    TGlyphRect{18, 229, 34, 245},
    TGlyphRect{35, 229, 51, 245},
    TGlyphRect{52, 229, 68, 245},
};
// bars of the chooser's chord column and note column, and its note mark
inline constexpr std::array<TGlyphRect, 9> GLYPH_CHOOSER_COLUMNS{
    TGlyphRect{246, 323, 486, 343}, TGlyphRect{246, 344, 486, 364}, TGlyphRect{1, 365, 241, 385},
    TGlyphRect{246, 365, 486, 385}, TGlyphRect{225, 280, 465, 300}, TGlyphRect{225, 301, 465, 321},
    TGlyphRect{1, 323, 241, 343},   TGlyphRect{1, 344, 241, 364},   TGlyphRect{344, 163, 357, 174},
};
// items of the chooser's chord, note and piano-roll menus
inline constexpr std::array<TGlyphRect, 16> GLYPH_CHOOSER_MENUS{
    TGlyphRect{255, 1, 314, 40},    TGlyphRect{316, 1, 375, 40},    TGlyphRect{377, 1, 436, 40},
    TGlyphRect{107, 43, 166, 82},   TGlyphRect{167, 43, 226, 82},   TGlyphRect{227, 43, 286, 82},
    TGlyphRect{488, 323, 547, 362}, TGlyphRect{488, 364, 547, 403}, TGlyphRect{107, 86, 166, 125},
    TGlyphRect{167, 86, 226, 125},  TGlyphRect{227, 86, 286, 125},  TGlyphRect{287, 86, 346, 125},
    TGlyphRect{248, 131, 307, 170}, TGlyphRect{107, 131, 166, 170}, TGlyphRect{549, 323, 608, 362},
    TGlyphRect{549, 364, 608, 403},
};
// toggle buttons, keyboard strip and marks of the piano roll
inline constexpr std::array<TGlyphRect, 8> GLYPH_PIANO_ROLL{
    TGlyphRect{468, 301, 489, 321}, TGlyphRect{491, 301, 512, 321}, TGlyphRect{514, 301, 535, 321},
    TGlyphRect{610, 0, 636, 419},   TGlyphRect{463, 266, 470, 275}, TGlyphRect{448, 265, 459, 276},
    TGlyphRect{475, 266, 486, 275}, TGlyphRect{468, 280, 484, 300},
};
