// The property-list reader (sprite-sheet descriptions): any text gives a value or a message, never both.
#include <string>
#include <string_view>

#include "engine/render/PropertyList.h"
#include "support/Harness.h"

namespace {

// Reads every value the way the sheet loader does.
void visit(const eng::PlistValue& value, int depth) {
    value.asNumber();
    value.asBool();
    FUZZ_CHECK(depth < 1000);
    for (const eng::PlistValue& item : value.items()) visit(item, depth + 1);
    for (const auto& [key, item] : value.entries()) {
        FUZZ_CHECK(value.find(key) != nullptr);
        visit(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::PlistValue root;
    std::string error;
    if (eng::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size), root, error)) {
        visit(root, 0);
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(root.type() == eng::PlistValue::Type::None);
    }
    return 0;
}
