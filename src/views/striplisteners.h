#pragma once

#include <cstdint>

// What the controls around the period strip tell the strip. The strip
// implements all four; the controls hold plain pointers to them and never own
// them.

// Told by the structure tree when a node is clicked, with the left edge of
// the node's cell within the strip's content.
class TNavigationTreeListener
{
public:
    virtual ~TNavigationTreeListener() = default;
    virtual void HandleNodeChosen(int position) = 0;
};

// Told by the note row: note modes 0 to 5.
class TNotesBtnGroupListener
{
public:
    virtual ~TNotesBtnGroupListener() = default;
    virtual void HandleNoteModeChosen(std::uint8_t mode) = 0;
};

// Told by the rhythm row: rhythm modes 0 to 3.
class TRythmBtnGroupListener
{
public:
    virtual ~TRythmBtnGroupListener() = default;
    virtual void HandleRhythmModeChosen(std::uint8_t mode) = 0;
};

// Told by the chord row: chord modes 0 and 1.
class TChordBtnGroupListener
{
public:
    virtual ~TChordBtnGroupListener() = default;
    virtual void HandleChordModeChosen(std::uint8_t mode) = 0;
};
