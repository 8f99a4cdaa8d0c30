#pragma once

#include <string>
#include <vector>

// The pages the program asks for by name.

struct TTopicPage
{
    const char* key;
    const char* page;
};

// Every manual topic key of the program and the page it names.
inline const std::vector<TTopicPage> MANUAL_TOPICS = {
    {"table_of_contents", "table_of_contents.html"},
    {"introduction_manual", "introduction.html"},
    {"chapter_1", "motive.html"},
    {"chapter_2", "new_dialog.html"},
    {"chapter_3", "sample_1.html"},
    {"new_dialog", "new_dialog.html"},
    {"set_instruments", "set_instruments.html"},
    {"select_instr", "instr_instr.html"},
    {"chord_editor", "chord_editor.html"},
    {"motive_editor", "motive_editor.html"},
    {"piano_roll", "piano_roll.html"},
    {"simple_ways", "simple_effects_how_to.html"},
    {"rel_ways", "rel_effects_how_to.html"},
    {"motive_editor_modal", "modal_me.html"},
    {"chord_editor_modal", "chord_modal.html"},
};

// The explanation pages that the demonstrations show, each demonstration's
// in its order, the demonstrations in the order of the Demo menu.
inline std::vector<std::string> OverlayPages()
{
    std::vector<std::string> pages;
    for (int i = 1; i <= 5; ++i)
        pages.push_back("helpSelectNotes" + std::to_string(i) + ".html");
    pages.push_back("helpSelectChord1.html");
    for (int i = 1; i <= 9; ++i)
        pages.push_back("helpSimpleEffect" + std::to_string(i) + ".html");
    for (int i = 1; i <= 7; ++i)
        pages.push_back("helpRelEffect" + std::to_string(i) + ".html");
    pages.push_back("helpRelEffect75.html");
    pages.push_back("helpRelEffect8.html");
    pages.push_back("helpRelEffect9.html");
    return pages;
}
