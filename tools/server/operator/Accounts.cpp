/*
 * Decides who may log in as an operator and changes the stored accounts, writing logins, refusals
 * and changes to the audit log. Login passes through the lockout, the operator store and the
 * password hash before a session is opened. SetUp checks and consumes a one-time token, then goes
 * through Add like any other new account. The command at the end reads a password twice from a
 * PasswordSource and calls Add too. Passwords and setup tokens reach the stores as hashes or
 * digests, not as plain text.
 */
#include "operator/Accounts.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace oper {

// Capitals are refused, so no two names can differ in case alone. Plain range tests keep the
// result independent of the locale.
bool ValidOperatorName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

std::string_view AccountChangeText(AccountChange c) {
    switch (c) {
    case AccountChange::Ok: return "done";
    case AccountChange::BadName: return "a name is 1 to 32 of a-z, 0-9, '_', '-', '.'";
    case AccountChange::ShortPassword: return "a password has at least 10 characters";
    case AccountChange::Taken: return "that name is taken";
    case AccountChange::NoSuchOperator: return "no such operator";
    case AccountChange::Failed: return "the password could not be hashed";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

Accounts::Accounts(OperatorStore& ops, SessionStore& sessions, SetupTokenStore& setup, AuditLog& audit,
                   PasswordLimits limits)
    : m_ops(ops), m_sessions(sessions), m_setup(setup), m_audit(audit), m_limits(limits),
      m_standIn(HashPassword(NewToken(), limits).value_or("")) {}

void Accounts::Audit(const Actor& who, int64_t now, std::string action, std::string detail) {
    m_audit.Append({now, who.name, who.from, std::move(action), std::move(detail)});
}

LoginResult Accounts::Login(const std::string& name, std::string_view password, const std::string& from,
                            int64_t now) {
    // The name as typed, whether or not such an operator exists, so failed attempts are audited
    // under it too.
    const Actor who{name, from};
    // A lock, an unknown name and a disabled operator (not found) verify the stand-in: as slow as a wrong password.
    if (m_lockout.Locked(name, from, now)) {
        VerifyPassword(m_standIn, password);
        Audit(who, now, "login refused", "locked");
        // While the lock lasts, even the right password is refused, and the attempt is not counted
        // as a further failure.
        return {LoginOutcome::Locked, {}};
    }
    std::optional<Operator> op = m_ops.Find(name);
    // The verification stands left of the && so that it runs for an unknown name as well; with op
    // first, the short circuit would skip it and answer faster.
    const bool right = VerifyPassword(op ? op->passwordHash : m_standIn, password) && op;
    if (!right) {
        Audit(who, now, "login failed", op ? "wrong password" : "no such operator");
        // The text is non-empty when this failure brings on a lock. The audit then holds two
        // entries, "login failed" and "lockout", and the caller already sees Locked for this
        // attempt.
        const std::string locked = m_lockout.Fail(name, from, now);
        if (!locked.empty()) {
            Audit(who, now, "lockout", locked);
            return {LoginOutcome::Locked, {}};
        }
        return {LoginOutcome::Refused, {}};
    }
    m_lockout.Succeeded(name);
    // The plain password is at hand only during a login, so this is where an old hash can be
    // replaced. If hashing fails, the old hash stays and the login still succeeds.
    if (NeedsRehash(op->passwordHash, m_limits)) {
        if (std::optional<std::string> hash = HashPassword(password, m_limits)) {
            op->passwordHash = *hash;
            m_ops.Update(*op);
        }
    }
    LoginResult out{LoginOutcome::Ok, m_sessions.Open(name, now)};
    Audit(who, now, "login");
    return out;
}

// The cheap checks come first, so a refused name or password does not cost a hash.
AccountChange Accounts::Add(const std::string& name, Role role, std::string_view password, const Actor& by,
                            int64_t now) {
    if (!ValidOperatorName(name)) return AccountChange::BadName;
    if (password.size() < kMinPasswordLength) return AccountChange::ShortPassword;
    if (m_ops.Find(name)) return AccountChange::Taken;
    std::optional<std::string> hash = HashPassword(password, m_limits);
    if (!hash) return AccountChange::Failed;
    // The store has the last word: the name may have been added since Find, while the hash was
    // being made.
    if (!m_ops.Add({name, role, *hash, now})) return AccountChange::Taken;
    Audit(by, now, "operator added", name + " as " + std::string(RoleName(role)));
    return AccountChange::Ok;
}

AccountChange Accounts::SetPassword(const std::string& name, std::string_view password, const Actor& by,
                                    int64_t now) {
    std::optional<Operator> op = m_ops.Find(name);
    if (!op) return AccountChange::NoSuchOperator;
    if (password.size() < kMinPasswordLength) return AccountChange::ShortPassword;
    std::optional<std::string> hash = HashPassword(password, m_limits);
    if (!hash) return AccountChange::Failed;
    op->passwordHash = *hash;
    m_ops.Update(*op);
    // Done after the new hash is stored; the other way round, a login with the old password could
    // slip in between and keep its session.
    m_sessions.CloseAllOf(name);
    Audit(by, now, "password changed", name + "; its sessions ended");
    return AccountChange::Ok;
}

AccountChange Accounts::SetRole(const std::string& name, Role role, const Actor& by, int64_t now) {
    std::optional<Operator> op = m_ops.Find(name);
    if (!op) return AccountChange::NoSuchOperator;
    // Copied before op->role is overwritten, because the audit entry names both roles.
    const std::string before(RoleName(op->role));
    op->role = role;
    m_ops.Update(*op);
    Audit(by, now, "role changed", name + ": " + before + " to " + std::string(RoleName(role)));
    return AccountChange::Ok;
}

std::optional<std::string> Accounts::IssueSetupToken(int64_t now) {
    // Any existing operator, whatever the role, rules out a setup link.
    if (!m_ops.List().empty()) return std::nullopt;
    std::string token = NewToken();
    // The store gets just the digest, so the returned string is the one copy of the token and
    // cannot be printed again later.
    m_setup.Replace(TokenDigest(token));
    Audit({"", "console"}, now, "setup link issued");
    return token;
}

// Checks without using the token up. The last condition ends its validity as soon as an operator
// exists, even one added by the command.
bool Accounts::SetupTokenValid(const std::string& token) const {
    // Looked up by digest: a guess learns nothing from the time a lookup takes.
    return !token.empty() && m_setup.Has(TokenDigest(token)) && m_ops.List().empty();
}

AccountChange Accounts::SetUp(const std::string& token, const std::string& name, std::string_view password,
                              const std::string& from, int64_t now) {
    // Name and password are checked between this test and Take, so a typing error leaves the token
    // usable for another try.
    if (!SetupTokenValid(token)) return AccountChange::Failed;
    if (!ValidOperatorName(name)) return AccountChange::BadName;
    if (password.size() < kMinPasswordLength) return AccountChange::ShortPassword;
    // The token is used up here, and this result decides: if another request took it after the
    // check above, this one gets Failed.
    if (!m_setup.Take(TokenDigest(token))) return AccountChange::Failed;
    return Add(name, Role::Admin, password, {name, from}, now);
}

std::optional<std::string> TerminalPasswordSource::Read(std::string_view prompt) {
    // Opens the terminal itself, so the prompt and the typing work even when the standard streams
    // are redirected.
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios before{};
    const bool terminal = tcgetattr(fd, &before) == 0;
    if (terminal) {
        // A changed copy; before stays as it was, to be restored after reading.
        termios quiet = before;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Still shows the newline with echo off, so the next prompt starts on a line of its own.
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input typed before the prompt, so it does not end up in the
        // password.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!write(fd, prompt.data(), prompt.size());
    std::string line;
    char c;
    // Tells an empty line from the end of input: Enter alone returns "", no byte at all returns
    // nothing.
    bool got = false;
    while (read(fd, &c, 1) == 1) {
        got = true;
        if (c == '\n') break;
        line.push_back(c);
    }
    if (terminal) tcsetattr(fd, TCSAFLUSH, &before);
    close(fd);
    if (!got) return std::nullopt;
    return line;
}

// Exits with 2 for a bad name, found before any prompt, and with 1 when the reading or the adding
// fails.
int AddOperatorCommand(Accounts& accounts, const std::string& name, Role role, PasswordSource& source,
                       std::ostream& out, int64_t now) {
    if (!ValidOperatorName(name)) {
        out << "operator add: " << AccountChangeText(AccountChange::BadName) << "\n";
        return 2;
    }
    std::optional<std::string> first = source.Read("password for " + name + ": ");
    // With no first password there is no second prompt.
    std::optional<std::string> again = first ? source.Read("again: ") : std::nullopt;
    if (!first || !again) {
        out << "operator add: no password read\n";
        return 1;
    }
    if (*first != *again) {
        out << "operator add: the passwords differ\n";
        return 1;
    }
    // Add makes the remaining checks, so a short password or a taken name is reported after both
    // entries.
    const AccountChange c = accounts.Add(name, role, *first, {"", "console"}, now);
    if (c != AccountChange::Ok) {
        out << "operator add: " << AccountChangeText(c) << "\n";
        return 1;
    }
    out << "operator " << name << " added as " << RoleName(role) << "\n";
    return 0;
}

void AnnounceSetup(Accounts& accounts, std::string_view baseUrl, std::ostream& out, int64_t now) {
    // With an operator present no token is issued and nothing is printed. Otherwise each call
    // replaces the token, so an earlier printed link stops working.
    if (std::optional<std::string> token = accounts.IssueSetupToken(now))
        out << "no operator yet: set one up once at " << baseUrl << "/setup?token=" << *token << "\n";
}

}  // namespace oper
