/*
 * Puts the credits together as one string of newline-ended lines and returns its bytes as a named
 * file for the volume.
 */
#include "ui/DemoCredits.h"

#include <string>

DemoFile DemoCredits()
{
    // Each line that opens with <1> closes with <0>, so the smaller font does not run on into the
    // names below it.
    const std::string text = "TALVENOR\n"
                             "<1>A game about a dog, a house and a great many coins<0>\n"
                             "\n\n"
                             "<1>Game and engine<0>\n"
                             "The Ostrel team\n"
                             "\n"
                             "<1>Pictures, models, levels and sounds<0>\n"
                             "Made by the content kit\n"
                             "\n"
                             "<1>Voices<0>\n"
                             "Hoppel\n"
                             "Nibbles\n"
                             "\n"
                             "<1>Music<0>\n"
                             "The tune makers\n"
                             "\n\n"
                             "Thank you for playing!\n";
    // Copying from begin to end leaves out the string's terminating zero.
    return {"credits.txt", std::vector<std::uint8_t>(text.begin(), text.end())};
}
