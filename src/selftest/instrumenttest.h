#pragma once

class TMessageBundle;
class TXmlDocument;

// The round trip of instrument-set files: fifty random sets "instr_0" to
// "instr_49" are written to the instruments folder, read back into sets with
// the defaults and compared. The files are left in place; the set in use is
// not touched. A save or a read that fails shows its error, as the set
// commands do; a set that does not come back equal ends the test with a
// std::runtime_error naming it; the sets before it stay written.
void RunInstrumentConfRoundTripTest(const TMessageBundle* bundle, TXmlDocument* document);
