// The editor's form of the tables: every number has a field, the form reads back to the same tables,
// and each check names the field it is about.
#include <gtest/gtest.h>

#include "operator/Editor.h"
#include "Rules/OddsCodec.h"

namespace oper {
namespace {

// The built-in tables with chest odds in every zone (the built-in ones have none).
rules::OddsTables Tables() {
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    // Row keys count from 1, and the three weights of a zone add up to 60000 + 30000 + 10000 =
    // 100000. The box cases further down lean on that sum: lowering one weight to 29999 leaves
    // 99999 and draws a warning, while raising one to 100001 goes over the limit and is an error.
    // The first tag is 10 + zone, so zone 2 holds tags 12, 20 and 30 and no two zones are alike.
    for (int zone = 0; zone < rules::kZoneCount; ++zone)
        t.boxGailv[zone] = {{1, {10 + zone, 60000}}, {2, {20, 30000}}, {3, {30, 10000}}};
    return t;
}

// Copies the name and value pairs of FormValues into the list type ReadDraftForm takes, so a test
// can change, add or remove single fields before the form is read.
Fields FormOf(const rules::OddsTables& t) {
    Fields out;
    for (const auto& [k, v] : FormValues(t)) out.emplace_back(k, v);
    return out;
}

// Takes the form by value, so the caller's copy stays as it was and calls can be chained by
// assigning the result back. A name the form does not hold yet is appended, which lets a test fill
// in a new row as well as change an existing one.
Fields With(Fields form, const std::string& field, const std::string& value) {
    bool found = false;
    for (auto& [k, v] : form)
        if (k == field) v = value, found = true;
    if (!found) form.emplace_back(field, value);
    return form;
}

// Counts the numbers in two independent ways, from the layout and from the written bytes, then
// sends the tables through the form and back.
TEST(EditorForm, HasAFieldForEveryNumberAndReadsBackTheSameTables) {
    const rules::OddsTables tables = Tables();
    size_t fields = 0;
    for (const EditorTable& t : EditorLayout(tables))
        for (const EditorRow& row : t.rows) fields += row.fields.size();
    // The file holds a count per zone besides the entries; the form offers spare rows instead.
    size_t entries = 0;
    for (const auto& [zone, table] : tables.boxGailv) entries += table.size();
    // A number takes four bytes in the written form, so size / 4 is how many there are. The
    // per-zone counts have no field and are taken off.
    const size_t numbers = rules::WriteOddsBytes(tables).size() / 4 - rules::kZoneCount;
    // A spare row has two fields, a tag and a weight, hence the factor 2 for the rows the layout
    // adds beyond the stored entries.
    EXPECT_EQ(fields, numbers + 2 * kSpareBoxRows * rules::kZoneCount);
    // Guards the test itself: with no chest entries the count above would hold without a single
    // stored chest having been compared.
    EXPECT_GT(entries, 0u);

    // The second argument is a default OddsTables, not `tables`, so a number the form failed to
    // carry could not be filled in from the originals and would show in the hash.
    const DraftReading back = ReadDraftForm(FormOf(tables), rules::OddsTables{});
    EXPECT_FALSE(back.HasErrors());
    EXPECT_EQ(TablesHash(back.tables), TablesHash(tables));
}

// Field names read box.zone.row.column, with column 0 the tag and column 1 the weight. Zone 1
// starts with n = 3 rows; row 4 is added and row 1 blanked, so old rows 2, 3 and 4 come back under
// keys 1, 2 and 3 and the size is still 3.
TEST(EditorForm, ABoxRowCanBeAddedAndABlankedOneDrops) {
    const rules::OddsTables tables = Tables();
    const int n = static_cast<int>(tables.boxGailv.at(1).size());
    Fields form = FormOf(tables);
    form = With(form, "box.1." + std::to_string(n + 1) + ".0", "77");
    form = With(form, "box.1." + std::to_string(n + 1) + ".1", "0");
    // Both columns have to be blank for the row to drop. A blank tag beside a weight that is still
    // there is an error, as the box.2.1.0 case below shows.
    form = With(form, "box.1.1.0", "");
    form = With(form, "box.1.1.1", "");
    const DraftReading r = ReadDraftForm(form, tables);
    // Asks for no errors, not for no notes: the remaining weights are 30000 + 10000 + 0 = 40000,
    // short of the full 100000, which is worth a warning.
    ASSERT_FALSE(r.HasErrors());
    const auto& zone = r.tables.boxGailv.at(1);
    ASSERT_EQ(static_cast<int>(zone.size()), n);
    EXPECT_EQ(zone.at(1).tag, tables.boxGailv.at(1).at(2).tag);  // keys renumbered from 1
    EXPECT_EQ(zone.at(n).tag, 77);
}

// One changed field and the note it must cause. `field` and `noted` can differ, since a check on a
// pair or a sum may report on the other half or on the whole table; `says` is a fragment of the
// message, not all of it.
struct NoteCase {
    const char* field;
    const char* value;
    const char* noted;  // the field the note is on
    const char* says;
    bool warning;
};

class EditorChecks : public ::testing::TestWithParam<NoteCase> {};

TEST_P(EditorChecks, NameTheField) {
    const NoteCase& c = GetParam();
    const DraftReading r = ReadDraftForm(With(FormOf(Tables()), c.field, c.value),
                                         Tables());
    // Has to stop the test here, because the failure text below reads r.notes.front().
    ASSERT_FALSE(r.notes.empty());
    bool found = false;
    // Field, text and severity must match on the same note; other notes may stand beside it.
    for (const FieldNote& n : r.notes)
        found |= n.field == c.noted && n.message.find(c.says) != std::string::npos && n.warning == c.warning;
    EXPECT_TRUE(found) << r.notes.front().field << ": " << r.notes.front().message;
    // Exact in both directions: a warning case must leave the form free of errors, so the
    // unchanged fields may not cause one either.
    EXPECT_EQ(r.HasErrors(), !c.warning);
}

// Several values sit just past an edge: 2147483648 is one more than a 32-bit int holds, and 1e39
// is finite as a double but too large for a float. Raising teshuRange.0.0 to 26 is reported on
// teshuRange.0.1, the upper half of the pair. The tests are named by index because the dots in
// field names are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(
    Fields, EditorChecks,
    ::testing::Values(NoteCase{"gailvTable.0.0", "abc", "gailvTable.0.0", "not a whole number", false},
                      NoteCase{"gailvTable.0.0", "", "gailvTable.0.0", "not a whole number", false},
                      NoteCase{"gailvTable.0.0", "2147483648", "gailvTable.0.0", "not a whole number", false},
                      NoteCase{"gailvTable.0.0", "10001", "gailvTable.0.0", "0 to 10000", false},
                      NoteCase{"gailvTable.2.1", "9500", "gailvTable.2.1", "nearly every grab", true},
                      NoteCase{"shoutaoGailv.3", "-1", "shoutaoGailv.3", "0 to 10000", false},
                      NoteCase{"putongRange.1.1", "10", "putongRange.1.1", "below least gold", false},
                      NoteCase{"teshuRange.0.0", "26", "teshuRange.0.1", "below least plays", false},
                      NoteCase{"betData.1.2.0", "nan", "betData.1.2.0", "not a finite number", false},
                      NoteCase{"betData.1.2.0", "1.5", "betData.1.2.0", "raises the odds", true},
                      NoteCase{"betData.0.0.2", "-5", "betData.0.0.2", "below least gold", false},
                      NoteCase{"coinJiaCheng.0", "1e39", "coinJiaCheng.0", "not a finite number", false},
                      NoteCase{"niqiuTable.2.4.0", "36", "niqiuTable.2.4.0", "0 to 35", false},
                      NoteCase{"beiquData.3.2", "0", "beiquData.3.2", "at least 1 gold", false},
                      // Past what the game's readers take: the game would refuse the table.
                      NoteCase{"beiquData.1.2", "1000001", "beiquData.1.2", "at most 1000000 gold", false},
                      NoteCase{"beiquMoney.0.3", "1000001", "beiquMoney.0.3", "at most 1000000 gold", false},
                      NoteCase{"niqiuGold.5", "1000001", "niqiuGold.5", "at most 1000000 gold", false},
                      NoteCase{"niqiuCD.2", "1000001", "niqiuCD.2", "at most 1000000", false},
                      NoteCase{"niqiuGoldGailv.0", "30", "niqiuGoldGailv", "add up to 105", true},
                      NoteCase{"newPlayerConfig.0.2", "1", "newPlayerConfig.0.2", "number of shows", false},
                      NoteCase{"box.0.1.1", "100001", "box.0", "more than 100000", false},
                      NoteCase{"box.2.1.0", "", "box.2.1.0", "a tag is a whole number", false},
                      NoteCase{"box.3.2.1", "29999", "box.3", "the rest of the chests give nothing", true}),
    [](const auto& info) { return std::to_string(info.index); });

// A field that is absent is told apart from one that is blank: ReadDraftForm gets the full tables
// as its second argument and still must not fill the gap from them. Exactly one note shows that
// the other fields are unaffected.
TEST(EditorForm, AMissingFieldIsAnError) {
    Fields form = FormOf(Tables());
    std::erase_if(form, [](const auto& kv) { return kv.first == "nvrenBoxBonus.0"; });
    const DraftReading r = ReadDraftForm(form, Tables());
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].field, "nvrenBoxBonus.0");
    EXPECT_EQ(r.notes[0].message, "missing");
}

}  // namespace
}  // namespace oper
