/*
 * Loads FluidSynth and SDL2 at run time and fills tables of function pointers through which the
 * synthesizer calls them. Both take the same path: OpenLibrary brings the file in, Find looks up
 * each symbol, and a table that lacks one is dropped, so a caller gets a complete table or null.
 * The tables are held in static storage and shared by all callers, who must not delete them.
 */
#include "platform/midi/fluidsynthlibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// The pointer's type comes from the member passed in, while dlsym looks only at the name: a name
// paired with the wrong member of the same signature compiles and calls the wrong function.
template <typename TFunction>
bool Find(void* library, const char* name, TFunction*& function)
{
    function = reinterpret_cast<TFunction*>(dlsym(library, name));
    return function != nullptr;
}

// Every symbol is resolved here, on the loading thread, rather than at a
// first call; the library stays loaded until the process ends, since its
// audio threads and SDL2's may outlive any one synthesizer.
void* OpenLibrary(const char* fileName)
{
    // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later; they
    // are reached through the handle.
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

std::unique_ptr<TFluidSynthLibrary> FindFunctions(void* library)
{
    auto found = std::make_unique<TFluidSynthLibrary>();
    TFluidSynthLibrary& f = *found;
    const bool complete =
        Find(library, "fluid_set_log_function", f.setLogFunction) && Find(library, "new_fluid_settings", f.newSettings)
        && Find(library, "delete_fluid_settings", f.deleteSettings)
        && Find(library, "fluid_settings_setint", f.settingsSetInt)
        && Find(library, "fluid_settings_setstr", f.settingsSetStr) && Find(library, "new_fluid_synth", f.newSynth)
        && Find(library, "delete_fluid_synth", f.deleteSynth) && Find(library, "fluid_synth_sfload", f.loadSoundFont)
        && Find(library, "new_fluid_audio_driver2", f.newAudioDriver)
        && Find(library, "delete_fluid_audio_driver", f.deleteAudioDriver)
        && Find(library, "fluid_synth_noteon", f.noteOn) && Find(library, "fluid_synth_noteoff", f.noteOff)
        && Find(library, "fluid_synth_key_pressure", f.keyPressure) && Find(library, "fluid_synth_cc", f.controlChange)
        && Find(library, "fluid_synth_program_change", f.programChange)
        && Find(library, "fluid_synth_channel_pressure", f.channelPressure)
        && Find(library, "fluid_synth_pitch_bend", f.pitchBend) && Find(library, "fluid_synth_sysex", f.sysex)
        && Find(library, "fluid_synth_write_float", f.writeFloat) && Find(library, "fluid_synth_process", f.process)
        && Find(library, "fluid_synth_get_active_voice_count", f.activeVoiceCount);
    // The chain above stops at the first missing symbol and leaves the pointers after it null, so
    // an incomplete table must not get out.
    return complete ? std::move(found) : nullptr;
}

} // namespace

const TFluidSynthLibrary* TFluidSynthLibrary::Load(const char* fileName, std::string& problem)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<TFluidSynthLibrary>> loaded;
    // Held while loading too: a second thread asking for the same library waits, then finds the
    // entry instead of loading it again.
    std::lock_guard lock(mutex);
    auto known = loaded.find(fileName);
    if (known != loaded.end())
        return known->second.get();
    // One that did not load is tried again next time: it may have been
    // installed meanwhile.
    void* library = OpenLibrary(fileName);
    std::unique_ptr<TFluidSynthLibrary> found = library != nullptr ? FindFunctions(library) : nullptr;
    if (found == nullptr) {
        problem = std::string("The synthesizer's library ") + fileName + " could not be loaded.";
        return nullptr;
    }
    // The map owns the table through a pointer and no entry is ever removed, so the address stays
    // good as other names are added.
    return loaded.emplace(fileName, std::move(found)).first->second.get();
}

const TSdlLibrary* TSdlLibrary::Load()
{
    // The initializer runs once, even when several threads arrive together; the others wait for
    // it. A null result is kept as well, so a failed load is not tried again.
    static const std::unique_ptr<TSdlLibrary> loaded = [] {
        void* library = OpenLibrary(FILE_NAME);
        auto found = std::make_unique<TSdlLibrary>();
        const bool complete = library != nullptr && Find(library, "SDL_SetHint", found->setHint)
                              && Find(library, "SDL_InitSubSystem", found->initSubSystem)
                              && Find(library, "SDL_QuitSubSystem", found->quitSubSystem)
                              && Find(library, "SDL_OpenAudioDevice", found->openAudioDevice)
                              && Find(library, "SDL_PauseAudioDevice", found->pauseAudioDevice)
                              && Find(library, "SDL_CloseAudioDevice", found->closeAudioDevice);
        return complete ? std::move(found) : nullptr;
    }();
    return loaded.get();
}
