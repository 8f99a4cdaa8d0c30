#include <iostream>

int main()
{
    std::cout << "Morvane: the music model and the MIDI port are built; "
                 "the program has no window to start yet.\n";
    return 0;
}
