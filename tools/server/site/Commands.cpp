/*
 * Runs the operator subcommands list, add, passwd and disable against the server's storage and
 * returns an exit code: 0 when done, 1 when the change could not be made, 2 for wrong usage or an
 * unknown role. Passwords come through a PasswordSource, here one that reads lines from a stream,
 * and all messages go to the given output.
 */
#include "site/Commands.h"

#include "site/OperatorSite.h"

namespace site {

std::optional<std::string> StreamPasswordSource::Read(std::string_view) {
    std::string line;
    if (!std::getline(m_in, line)) return std::nullopt;
    // getline strips only the '\n', so input with CRLF endings would otherwise leave a '\r' in the
    // password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

namespace {

const oper::Actor kConsole{"", "console"};

// The password twice, the same both times; nothing (and a line on out) otherwise.
std::optional<std::string> NewPassword(oper::PasswordSource& passwords, const std::string& name, std::ostream& out,
                                       const char* verb) {
    std::optional<std::string> first = passwords.Read("new password for " + name + ": ");
    // The second prompt is skipped when the first read fails, and either failure ends in the same
    // message.
    std::optional<std::string> again = first ? passwords.Read("again: ") : std::nullopt;
    if (!first || !again) {
        out << "operator " << verb << ": no password read\n";
        return std::nullopt;
    }
    if (*first != *again) {
        out << "operator " << verb << ": the passwords differ\n";
        return std::nullopt;
    }
    return first;
}

}  // namespace

int OperatorCommand(server::Storage& storage, const std::vector<std::string>& words, const std::string* role,
                    oper::PasswordSource& passwords, std::ostream& out, int64_t now) {
    OperatorStores stores(storage);
    // No words gives an empty verb, which matches no command and falls through to the usage text.
    const std::string verb = words.empty() ? "" : words[0];
    if (verb == "list" && words.size() == 1) {
        for (const StorageOperators::Listed& l : stores.operators.ListAll()) {
            out << l.op.name << "\t" << oper::RoleName(l.op.role) << "\t" << l.op.created
                << (l.disabled ? "\tdisabled" : "") << "\n";
        }
        return 0;
    }
    if (words.size() != 2 || (verb != "add" && verb != "passwd" && verb != "disable")) {
        out << "usage:\n" << kOperatorUsage;
        return 2;
    }
    const std::string& name = words[1];
    if (verb == "add") {
        // A missing role means viewer. The error below dereferences role, which relies on "viewer"
        // parsing: only a role that was given can fail.
        const std::optional<oper::Role> r = oper::ParseRole(role ? *role : "viewer");
        if (!r) {
            out << "operator add: --role is one of viewer, editor, publisher, admin, not \"" << *role << "\"\n";
            return 2;
        }
        return oper::AddOperatorCommand(stores.accounts, name, *r, passwords, out, now);
    }
    if (verb == "passwd") {
        // Looked up before prompting, so a mistyped name fails before a password is asked for;
        // SetPassword's own result is still checked afterwards.
        if (!stores.operators.Find(name)) {
            out << "operator passwd: " << oper::AccountChangeText(oper::AccountChange::NoSuchOperator) << "\n";
            return 1;
        }
        std::optional<std::string> password = NewPassword(passwords, name, out, "passwd");
        if (!password) return 1;
        const oper::AccountChange c = stores.accounts.SetPassword(name, *password, kConsole, now);
        if (c != oper::AccountChange::Ok) {
            out << "operator passwd: " << oper::AccountChangeText(c) << "\n";
            return 1;
        }
        out << "operator " << name << ": password changed, its sessions ended\n";
        return 0;
    }
    // Only disable is left here, since the usage check let through no other verb.
    if (!stores.operators.Disable(name)) {
        out << "operator disable: no enabled operator " << name << "\n";
        return 1;
    }
    // Logged only after Disable succeeded, so a refused attempt leaves no entry from here.
    stores.accounts.Audit(kConsole, now, "operator disabled", name + "; its sessions ended");
    out << "operator " << name << " disabled\n";
    return 0;
}

}  // namespace site
