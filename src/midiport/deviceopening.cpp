#include "midiport/deviceopening.h"

#include "midiport/player.h"

TDeviceOpening::TDeviceOpening(int deviceNumber)
    : deviceNumber(deviceNumber),
      device(std::async(std::launch::async, [deviceNumber]() -> std::unique_ptr<TMidiOutDevice> {
          try {
              return TPlayer::OpenDevice(deviceNumber);
          } catch (...) {
              return nullptr;
          }
      }))
{}

std::unique_ptr<TMidiOutDevice> TDeviceOpening::Take()
{
    return device.valid() ? device.get() : nullptr;
}
