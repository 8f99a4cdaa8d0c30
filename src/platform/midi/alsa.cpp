/*
 * Lists the ALSA sequencer's writable ports and sends MIDI to one of them. List and Open each
 * start a sequencer client of their own. List closes its client before returning, while Open gives
 * its client, with a port connected to the target, to the device it returns, which closes it when
 * destroyed. That device turns raw MIDI bytes into sequencer events and sends them to whatever is
 * subscribed to its port.
 */
#include "platform/midi/alsa.h"

#include <alsa/asoundlib.h>
#include <cstdarg>
#include <mutex>

namespace {

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

snd_seq_t* OpenSequencer(int mode)
{
    SilenceAlsaErrors();
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, 0) < 0)
        return nullptr;
    return seq;
}

class TAlsaOutDevice : public TMidiOutDevice
{
public:
    TAlsaOutDevice(snd_seq_t* sequencer, int sourcePort, snd_midi_event_t* parser)
        : seq(sequencer),
          port(sourcePort),
          encoder(parser)
    {}

    ~TAlsaOutDevice() override
    {
        snd_midi_event_free(encoder);
        snd_seq_close(seq);
    }

    void SendShortMessage(std::uint32_t message) override
    {
        std::uint8_t status = message & 0xFF;
        // The message holds its bytes lowest first: 0x643C90 gives status 0x90, then 0x3C and
        // 0x64. The masks keep data bytes below 0x80, so that none can pass for a status byte.
        std::uint8_t bytes[3] = {status, static_cast<std::uint8_t>((message >> 8) & 0x7F),
                                 static_cast<std::uint8_t>((message >> 16) & 0x7F)};
        Send(bytes, 1 + MidiDataByteCount(status));
    }

    void SendLongMessage(const std::vector<std::uint8_t>& bytes) override { Send(bytes.data(), bytes.size()); }

private:
    void Send(const std::uint8_t* bytes, std::size_t count)
    {
        // Held until the event is out: a System Exclusive event points into the encoder's own
        // buffer, which the next call overwrites.
        std::lock_guard lock(mutex);
        // Forgets a message left incomplete by an earlier call, and its running status, so that
        // each call's bytes are read on their own.
        snd_midi_event_reset_encode(encoder);
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        if (snd_midi_event_encode(encoder, bytes, static_cast<long>(count), &event) <= 0
            || event.type == SND_SEQ_EVENT_NONE)
            return;
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        snd_seq_event_output_direct(seq, &event);
    }

    std::mutex mutex;
    snd_seq_t* seq;
    int port;
    snd_midi_event_t* encoder;
};

} // namespace

void SilenceAlsaErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsaError); });
}

std::vector<TAlsaPort> TAlsaSequencer::List()
{
    std::vector<TAlsaPort> ports;
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_OUTPUT);
    if (seq == nullptr)
        return ports;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* info;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&info);
    // -1 starts the query before the first client, and each call moves on to the next one. The
    // port query below works the same way and starts over for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(info, id);
        snd_seq_port_info_set_port(info, -1);
        while (snd_seq_query_next_port(seq, info) >= 0) {
            // Both are needed: the first lets events be written to the port, the second lets
            // another client connect to it, as Open does.
            const unsigned needed = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            if ((snd_seq_port_info_get_capability(info) & needed) != needed)
                continue;
            ports.push_back(
                {id, snd_seq_port_info_get_port(info),
                 std::string(snd_seq_client_info_get_name(client)) + ": " + snd_seq_port_info_get_name(info)});
        }
    }
    snd_seq_close(seq);
    return ports;
}

std::unique_ptr<TMidiOutDevice> TAlsaSequencer::Open(const TAlsaPort& target)
{
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_OUTPUT);
    if (seq == nullptr)
        return nullptr;
    snd_seq_set_client_name(seq, "Morvane");
    const int port =
        snd_seq_create_simple_port(seq, "Morvane output", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    snd_midi_event_t* encoder = nullptr;
    // Tried in this order, stopping at the first failure. Closing the client also removes its port
    // and connection, so nothing else needs undoing.
    if (port < 0 || snd_seq_connect_to(seq, port, target.client, target.port) < 0
        || snd_midi_event_new(256, &encoder) < 0) {
        snd_seq_close(seq);
        return nullptr;
    }
    return std::make_unique<TAlsaOutDevice>(seq, port, encoder);
}
