// Operator roles, each allowing what the one below it does and more.
#pragma once

#include <optional>
#include <string_view>

namespace oper {

enum class Role { Viewer = 0, Editor = 1, Publisher = 2, Admin = 3 };

// What a request asks to do.
enum class Action {
    ViewFigures,      // dashboards and the audit
    EditDraft,        // the editor, drafts and previews
    Publish,          // publish and roll back
    ManageOperators,  // the operators page
    SeeFullDeviceIds,
};

bool Allows(Role role, Action action);
std::string_view RoleName(Role role);
std::optional<Role> ParseRole(std::string_view name);

}  // namespace oper
