// The package's item and book tables, read as the game's stores read them: the first item of a tag and
// the first reward of a line stay, positions outside 0..4 are skipped.
#include "Package.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

namespace simtool {
namespace {

// Fills the simulator's chest items and book from a package's two XML files, and finds a package
// near the program. ReadPackage loads the items first, then joins the book's layout and its
// rewards by line number. Attributes go through Int, where a missing or non-numeric one reads as
// 0. Failures come back as text from ReadPackage, and as an empty path from FindPackage.
int Int(const TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? std::atoi(v) : 0;
}

bool Load(TiXmlDocument& doc, const std::string& path) { return doc.LoadFile(path.c_str()); }

}  // namespace

std::string ReadPackage(const std::string& dir, sim::SimConfig& config) {
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    TiXmlDocument items;
    if (!Load(items, base + "BoxItem.xml")) return "cannot read " + base + "BoxItem.xml";
    const TiXmlElement* root = items.FirstChildElement("BoxData");
    const TiXmlElement* pub = root ? root->FirstChildElement("Public") : nullptr;
    if (pub == nullptr) return base + "BoxItem.xml holds no items";
    // Cleared only once the items have loaded, so an unreadable file leaves the earlier ones.
    // Repeated tags are all added in file order, which must be kept: the simulator takes the first
    // of each.
    config.chestItems.clear();
    for (const TiXmlElement* e = pub->FirstChildElement(); e; e = e->NextSiblingElement())
        config.chestItems.push_back({Int(e, "tag"), Int(e, "type"), Int(e, "number"), Int(e, "index")});

    TiXmlDocument book;
    if (!Load(book, base + "RewardResInfo.xml")) return "cannot read " + base + "RewardResInfo.xml";
    const TiXmlElement* reward = book.FirstChildElement("reward");
    if (reward == nullptr) return base + "RewardResInfo.xml holds no book";
    // Gathers a line's positions from wherever they stand in the file, and puts the book in order
    // of line number.
    std::map<int, sim::BookLine> lines;
    if (const TiXmlElement* layout = reward->FirstChildElement("Public")) {
        for (const TiXmlElement* e = layout->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const int pos = Int(e, "pos");
            // pos indexes the line's tags, so it is checked before the write, and before the
            // lookup that would create the line.
            if (pos < 0 || pos > 4) continue;
            sim::BookLine& line = lines[Int(e, "line")];
            line.line = Int(e, "line");
            line.tags[pos] = Int(e, "tag");
        }
    }
    std::map<int, bool> rewarded;
    if (const TiXmlElement* duihuan = reward->FirstChildElement("Duihuan")) {
        for (const TiXmlElement* e = duihuan->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const int line = Int(e, "line");
            auto it = lines.find(line);
            // A reward for a line without a layout is ignored; the lookup in lines alone never
            // creates one.
            if (it == lines.end() || rewarded[line]) continue;
            rewarded[line] = true;
            it->second.type = Int(e, "type");
            it->second.number = Int(e, "number");
        }
    }
    config.book.clear();
    for (const auto& [line, l] : lines) config.book.push_back(l);
    return {};
}

}  // namespace simtool

namespace simtool {

std::string FindPackage() {
    namespace fs = std::filesystem;
    std::error_code error;
    // The link names the running executable, so the search does not depend on the folder it was
    // started from.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    const fs::path dir = self.parent_path();
    // The first folder holding both files wins. The error_code overloads make an unreadable
    // candidate count as absent instead of throwing.
    for (const fs::path& candidate : {dir / "package", dir / ".." / "share" / "mirefin", dir / ".." / ".." / "package"})
        if (fs::is_regular_file(candidate / "BoxItem.xml", error) && fs::is_regular_file(candidate / "GLData.data", error))
            return fs::weakly_canonical(candidate, error).string();
    return "";
}

}  // namespace simtool
