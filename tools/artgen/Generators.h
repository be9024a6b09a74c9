// The generators that make up artgen, and the hooks through which the audio and data parts join in.
#pragma once

#include <string>
#include <vector>

namespace artgen {

// Pictures: every sheet (.plist + .png), the char-map number pictures, and one overview picture per
// sheet in reviewDir. Returns false (after printing why) on any missing, mis-sized or unexpected frame.
bool generatePictures(const std::string& outDir, const std::string& reviewDir, unsigned threads);

// Plants faults in copies of the catalogue and of a written sheet and makes sure the checks report
// each one; true when they all do.
bool selfTest();

// Sounds and music, the data tables and the fonts of the package. Each writes its files into outDir
// and returns false (after printing why) on failure. Defined in audio/ and data/; until those land,
// weak stand-ins in GeneratorStubs.cpp write nothing and succeed.
bool generateAudio(const std::string& outDir);
bool generateData(const std::string& outDir);
bool generateFonts(const std::string& outDir);

// artgen --loudness: renders every sound and prints its loudness and, for loops, its seam (a
// Markdown table on standard output).
bool printLoudness();

// A picture that a data file names (chest items, collection book pictures, reward buttons, titles).
// The picture generator draws each one into the named sheet at the given size (points).
// `look` picks the drawing:
//   "card"          a collection card; caption = the picture number ("7")
//   "title"         a title badge; caption = the title text
//   "button", "button_down", "button_off", "claimed"
//                   a reward button (normal, pressed, line incomplete, reward taken);
//                   caption = the reward ("gold 100", "tickets 10", "gloves 2")
//   "item"          a chest prize; caption = "gold N", "tickets N", "gloves N" or "loach P"
// An entry that names a frame the generator already draws must agree with it in sheet and size.
struct ReferencedFrame {
    std::string name;   // frame name, e.g. "ui_souji07.png"
    std::string sheet;  // sheet that holds it, e.g. "Reward_Resource"
    double width = 0;   // points
    double height = 0;  // points
    std::string look;
    std::string caption;  // UTF-8
};

// Defined by the data generator (data/); the weak stand-in returns no entries.
std::vector<ReferencedFrame> referencedFrames();

}  // namespace artgen
