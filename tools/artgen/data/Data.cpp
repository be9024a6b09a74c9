// Writes the package's data files: level titles, collection book, chest items, odds file and config.ini.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "Common/ConfigDefaults.h"
#include "Rules/OddsTables.h"
#include "tools/artgen/Files.h"
#include "tools/artgen/Generators.h"
#include "tools/artgen/data/CollectionBook.h"
#include "tools/artgen/data/GlData.h"
#include "tools/artgen/data/LevelTitles.h"
#include "tools/artgen/data/PackageTables.h"
#include "tools/artgen/data/XmlText.h"

namespace artgen {
namespace {

using namespace data;

// Checks the package's tables and writes them out as five files. Each writer builds its whole text
// in memory and reaches writeText only after its checks have passed, so a failed check leaves that
// file untouched. A failure is printed through fail, whose false travels up the chain of returns
// to generateData. There the first false stops the run, and files written before it stay on disk.
bool fail(const std::string& message) {
    std::fprintf(stderr, "artgen: %s\n", message.c_str());
    return false;
}

bool writeText(const std::string& path, const std::string& text) {
    return writeFile(path, text) ? true : fail("cannot write " + path);
}

std::string str(int v) { return std::to_string(v); }

bool writeLevelNames(const std::string& outDir) {
    const std::vector<LevelTitle> titles = levelTitles();
    // The count and the order check below belong together: 99 entries that step by one from level
    // 1 can only be the levels 1..99.
    if (static_cast<int>(titles.size()) != kLevelCount) return fail("LevName.xml: not 99 levels");
    XmlText xml;
    xml.open("LvData");
    xml.open("Public");
    int expected = 1;
    for (const LevelTitle& t : titles) {
        if (t.level != expected++) return fail("LevName.xml: levels out of order at " + str(t.level));
        // size() counts UTF-8 bytes, not characters. A Chinese character takes three and the dot
        // two, so a title of four characters, the dot and two more is 12 + 2 + 6 = 20 bytes.
        if (t.text.empty() || t.text.size() >= 64) return fail("LevName.xml: title of level " + str(t.level) + " does not fit 63 bytes");
        xml.element("Lv", {{"lv", str(t.level)}, {"namelv", str(t.picture)}}, t.text);
    }
    xml.close("Public");
    xml.close("LvData");
    return writeText(outDir + "/LevName.xml", xml.str());
}

bool writeCollectionBook(const std::string& outDir) {
    std::set<int> tags;
    XmlText xml;
    xml.open("reward");
    xml.open("Public");
    for (const BookLine& line : bookLines())
        for (int pos = 0; pos < kBookPositions; ++pos) {
            const int tag = line.tags[pos];
            // insert() reports false in .second when the tag is already in the set, which catches
            // a duplicate before its element is added.
            if (!tags.insert(tag).second) return fail("RewardResInfo.xml: tag " + str(tag) + " twice");
            xml.element("Niqiu", {{"tag", str(tag)}, {"namelv", cardFrame(tag)}, {"line", str(line.line)}, {"pos", str(pos)}});
        }
    xml.close("Public");
    // 35 different whole numbers with smallest 1 and largest 35 must be exactly 1..35. The size is
    // compared first, so begin() and rbegin() are not read on an empty set.
    if (tags.size() != static_cast<size_t>(kPictures) || *tags.begin() != 1 || *tags.rbegin() != kPictures)
        return fail("RewardResInfo.xml: the book does not hold the tags 1..35");
    xml.open("Duihuan");
    for (const BookLine& line : bookLines())
        xml.element("Line", {{"type", str(static_cast<int>(line.type))},
                             {"line", str(line.line)},
                             {"number", str(line.number)},
                             {"imgnamenormal", line.buttonNormal},
                             {"imgnameselect", line.buttonPressed},
                             {"imgnameenable", line.buttonLocked},
                             {"imgnamegot", line.buttonClaimed}});
    xml.close("Duihuan");
    xml.close("reward");
    return writeText(outDir + "/RewardResInfo.xml", xml.str());
}

bool writeBoxItems(const std::string& outDir) {
    // Both sets outlive the item loop: the tags are needed again to check the odds, and the types
    // to see that each of the four kinds of item turned up.
    std::set<int> tags, types;
    XmlText xml;
    xml.open("BoxData");
    xml.open("Public");
    for (const BoxItem& item : boxItems()) {
        if (!tags.insert(item.tag).second) return fail("BoxItem.xml: tag " + str(item.tag) + " twice");
        types.insert(static_cast<int>(item.type));
        xml.element("Item", {{"tag", str(item.tag)},
                             {"index", str(item.index)},
                             {"type", str(static_cast<int>(item.type))},
                             {"number", str(item.number)},
                             {"imgname", item.frame}});
    }
    xml.close("Public");
    xml.close("BoxData");
    if (types.size() != 4) return fail("BoxItem.xml: not every item type is present");
    // Odds refer to items by tag alone, so each tag must be one collected above, and a zone's
    // shares must add up to exactly 100000.
    for (int zone = 0; zone < kZones; ++zone) {
        int total = 0;
        for (const BoxOdds& o : boxOdds()[static_cast<size_t>(zone)]) {
            if (!tags.count(o.tag)) return fail("box odds of zone " + str(zone) + " name the unknown item " + str(o.tag));
            total += o.odds;
        }
        if (total != kBoxOddsTotal) return fail("box odds of zone " + str(zone) + " add up to " + str(total));
    }
    return writeText(outDir + "/BoxItem.xml", xml.str());
}

// The game's built-in tables, with the package's appearance tables, box odds and new-player script.
rules::OddsTables oddsTables() {
    // Starting from the built-in tables lets whatever is not overwritten below keep its built-in
    // value.
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    // The loops below run by the package's own counts but index the game's tables. A change of
    // size on one side alone stops the build here.
    static_assert(rules::kZoneCount == kZones && rules::kNiqiuTableSize == kPictures);
    for (size_t z = 0; z < kZones; ++z)
        for (size_t i = 0; i < kPictures; ++i) {
            const Appearance& a = appearanceTables()[z][i];
            t.niqiuTable[z][i] = {a.picture, a.threshold};
        }
    for (size_t z = 0; z < kZones; ++z) {
        std::map<int32_t, BOX_DATA_GAILV>& table = t.boxGailv[static_cast<int32_t>(z)];
        // Keys count from 1 in the order of the list, so the third entry, which has to be a glove,
        // lands on key 3. Reordering boxOdds() therefore changes the keys.
        int32_t key = 1;
        for (const BoxOdds& o : boxOdds()[z]) table[key++] = {o.tag, o.odds};
    }
    static_assert(rules::kNewPlayerConfigCount == 6);
    for (size_t i = 0; i < 6; ++i) {
        const NewPlayerStep& s = newPlayerScript()[i];
        t.newPlayerConfig[i] = {s.kind, s.showMax, s.catchMax};
    }
    return t;
}

// Thresholds are running sums, so a picture's share is its threshold minus the one before. In zone
// 0 they climb by 600 to 9000 at picture 15, by 63 to 9945 at picture 30 and by 11 to 10000 at
// picture 35.
bool checkAppearance() {
    // Starting at -1 lets zone 0 pass the comparison, as it has no zone before it.
    int previousRare = -1;
    for (int z = 0; z < kZones; ++z) {
        const AppearanceTable& table = appearanceTables()[static_cast<size_t>(z)];
        int previous = 0;
        for (const Appearance& a : table) {
            // An equal threshold would leave the picture a share of zero, and a lower one would
            // hide it behind its predecessor, so the rise must be strict.
            if (a.threshold <= previous) return fail("appearance table of zone " + str(z) + ": picture " + str(a.picture) + " can never come out");
            previous = a.threshold;
        }
        if (previous != kThresholdTotal) return fail("appearance table of zone " + str(z) + " ends at " + str(previous));
        // Index kFirstRare - 2 is 29, the entry of picture 30 and the last common one. What
        // remains above it is the rare share: 55, 160, 400 and 1000 for zones 0 to 3, which must
        // grow with the zone number.
        const int rare = kThresholdTotal - table[kFirstRare - 2].threshold;
        if (rare <= previousRare) return fail("rare loaches of zone " + str(z) + " are not rarer than in the zone above");
        previousRare = rare;
    }
    return true;
}

bool writeOdds(const std::string& outDir) {
    if (!checkAppearance()) return false;
    const std::vector<uint8_t> bytes = encodeGlData(oddsTables());
    // encodeGlData returns no bytes when the encoded size differs from the one it works out from
    // the tables.
    if (bytes.empty()) return fail("GLData.data: the tables do not fit the file's layout");
    // The string serves as a byte container: built from a range, it keeps zero bytes and its full
    // length.
    std::string text(bytes.begin(), bytes.end());
    return writeText(outDir + "/GLData.data", text);
}

bool writeConfig(const std::string& outDir) {
    std::string text = "# Defaults of the game's settings; a config.ini in the writable directory overrides them.\n";
    for (const ConfigDefaults::Entry& e : ConfigDefaults::kEntries) {
        // A value must come back from the reader unchanged. A line break would split the entry in
        // two, and a space at either end would be trimmed away.
        const std::string value(e.value);
        // The reader trims each side of "=", and reads a line per entry.
        if (value.empty() || value.find_first_of("\r\n") != std::string::npos || value.front() == ' ' ||
            value.back() == ' ')
            return fail("config.ini: the value of " + std::string(e.key) + " cannot be written as a line");
        text += std::string(e.key) + "=" + value + "\n";
    }
    return writeText(outDir + "/config.ini", text);
}

}  // namespace

bool generateData(const std::string& outDir) {
    return writeLevelNames(outDir) && writeCollectionBook(outDir) && writeBoxItems(outDir) && writeOdds(outDir) &&
           writeConfig(outDir);
}

}  // namespace artgen
