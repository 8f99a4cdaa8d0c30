// Reads a ".ptt" document with the program's own reader and prints what it
// holds, for the tests that check a document the real program saved:
//
//     period <sentences> <tempo> <beats> <beat length> <upbeat>
//     motive <sentence> <phrase> <motive> <note count> <chord count>
//     note <time> <pitch> <duration> <sharp>
//
// one motive line for every motive in period order, each followed by its
// notes. Exit code 0 when the document was read, 1 when it could not be,
// 2 for a wrong command line.
#include <exception>
#include <iostream>

#include "model/composition.h"
#include "model/documentsize.h"
#include "platform/xmldocument.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: ptt_dump FILE.ptt\n";
        return 2;
    }
    TPeriodData period;
    try {
        TXmlDocument document;
        document.LoadFromFile(argv[1], MAX_DOCUMENT_BYTES);
        period.ReadXml(document.DocumentElement());
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    } catch (...) {
        std::cerr << argv[1] << ": unreadable\n";
        return 1;
    }
    std::cout << "period " << period.sentences.size() << " " << period.tempo << " " << period.measure.beats << " "
              << period.measure.beatValue << " " << period.upbeat << "\n";
    int s = 0;
    for (const TSentenceData& sentence : period.sentences) {
        int p = 0;
        for (const TPhraseData& phrase : sentence.phrases) {
            int m = 0;
            for (const TMotive& motive : phrase.motives) {
                std::cout << "motive " << s << " " << p << " " << m << " " << motive.notes.size() << " "
                          << motive.chords.size() << "\n";
                for (const TNote& note : motive.notes)
                    std::cout << "note " << note.time << " " << note.pitch << " " << note.duration << " "
                              << (note.isSharp ? 1 : 0) << "\n";
                ++m;
            }
            ++p;
        }
        ++s;
    }
    return 0;
}
