// The editor's form of the odds tables: one field per number, named after the table and its place in it
// ("gailvTable.2.3", "betData.0.1.2", "box.1.3.0"), laid out by walking the tables' one description in
// Rules/OddsLayout.h, and read back with checks per field.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "operator/Http.h"
#include "Rules/OddsTables.h"

namespace oper {

struct EditorRow {
    std::string label;
    std::vector<std::string> fields;  // one per column; empty: no field there
};
struct EditorTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<EditorRow> rows;
};

// Blank rows offered after each zone's box entries, for new ones.
inline constexpr int kSpareBoxRows = 3;

std::vector<EditorTable> EditorLayout(const rules::OddsTables& t);
// Every field's text for these tables (box rows past the entries blank).
std::map<std::string, std::string> FormValues(const rules::OddsTables& t);

struct FieldNote {
    std::string field;  // the field's name, or the table's for a note on the whole table
    std::string message;
    bool warning = false;  // warnings ask for a confirmation; errors block
};

struct DraftReading {
    rules::OddsTables tables;
    std::vector<FieldNote> notes;
    bool HasErrors() const;
    bool HasWarnings() const;
};

// The tables of a submitted form. Every field of the layout must be there, except box rows left blank.
DraftReading ReadDraftForm(const Fields& form, const rules::OddsTables& base);
// The checks alone, for tables from anywhere.
std::vector<FieldNote> CheckTables(const rules::OddsTables& t);

// BLAKE2b of the tables' file bytes, in hex: a version's hash and what a preview is tied to.
std::string TablesHash(const rules::OddsTables& t);

}  // namespace oper
