// Fuzz target of the settings reader: any bytes give either the defaults or
// settings whose set name stays inside the instruments folder, and the file
// written from them reads back to the same settings.

#include <algorithm>
#include <cstdint>
#include <string>

#include "model/messagebundle.h"
#include "platform/xmldocument.h"
#include "shell/config.h"
#include "support/service_doubles.h"

namespace {

bool SameSettings(const TConfig& a, const TConfig& b)
{
    return a.midiDevice == b.midiDevice && a.instrumentSchemeName == b.instrumentSchemeName
           && a.cursorDelay == b.cursorDelay && a.advancedMode == b.advancedMode;
}

bool IsPlainText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TEngMessageBundle bundle;
    TFakeBaseService service;
    service.bundle = &bundle;
    TXmlDocument document;

    TConfig config(&service);
    config.LoadFromText(&document, std::string(reinterpret_cast<const char*>(data), size));
    const std::string& name = config.instrumentSchemeName;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos
        || name.find("..") != std::string::npos)
        __builtin_trap();

    if (IsPlainText(name)) {
        TConfig back(&service);
        back.LoadFromText(&document, config.MakeFileText());
        if (!SameSettings(config, back))
            __builtin_trap();
    }
    return 0;
}
