/*
 * Maps each action to the lowest role that may do it; a role allows an action when its number is
 * at least that role's. kNames is indexed by the role's number, so the table and the enum must
 * keep the same order.
 */
#include "operator/Roles.h"

namespace oper {
namespace {

Role Needed(Action action) {
    switch (action) {
    case Action::ViewFigures: return Role::Viewer;
    case Action::EditDraft: return Role::Editor;
    case Action::Publish: return Role::Publisher;
    case Action::ManageOperators:
    case Action::SeeFullDeviceIds: return Role::Admin;
    }
    return Role::Admin;
}

constexpr std::string_view kNames[] = {"viewer", "editor", "publisher", "admin"};

}  // namespace

bool Allows(Role role, Action action) { return static_cast<int>(role) >= static_cast<int>(Needed(action)); }

std::string_view RoleName(Role role) { return kNames[static_cast<int>(role)]; }

std::optional<Role> ParseRole(std::string_view name) {
    for (int i = 0; i < 4; ++i)
        if (kNames[i] == name) return static_cast<Role>(i);
    return std::nullopt;
}

}  // namespace oper
