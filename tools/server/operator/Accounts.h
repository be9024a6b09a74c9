// Operator accounts: logins with their lockout and audit, adding operators, password changes, and the
// one-time setup link of a server with no operator yet.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "operator/Crypto.h"
#include "operator/Lockout.h"
#include "operator/Sessions.h"
#include "operator/Stores.h"

namespace oper {

// Where a request comes from, for the audit.
struct Actor {
    std::string name;
    std::string from;
};

enum class LoginOutcome { Ok, Refused, Locked };
struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Refused;
    NewSession session;  // Ok only
};

enum class AccountChange { Ok, BadName, ShortPassword, Taken, NoSuchOperator, Failed };
inline constexpr size_t kMinPasswordLength = 10;

class Accounts {
public:
    // Makes the stand-in hash (one hash's time).
    Accounts(OperatorStore& ops, SessionStore& sessions, SetupTokenStore& setup, AuditLog& audit, PasswordLimits limits);

    // A new session on the right password; the hash is remade when the limits have risen. Every outcome costs
    // one verification, so its time tells no one which names exist.
    LoginResult Login(const std::string& name, std::string_view password, const std::string& from, int64_t now);
    AccountChange Add(const std::string& name, Role role, std::string_view password, const Actor& by, int64_t now);
    // Every session of the operator ends.
    AccountChange SetPassword(const std::string& name, std::string_view password, const Actor& by, int64_t now);
    AccountChange SetRole(const std::string& name, Role role, const Actor& by, int64_t now);

    // At a start with no operator: a fresh one-time token (the one printed before stops working), else nothing.
    std::optional<std::string> IssueSetupToken(int64_t now);
    bool SetupTokenValid(const std::string& token) const;
    // The first operator, an admin, made with a setup token that is used up by it.
    AccountChange SetUp(const std::string& token, const std::string& name, std::string_view password,
                        const std::string& from, int64_t now);

    Sessions& SessionsOf() { return m_sessions; }
    void Audit(const Actor& who, int64_t now, std::string action, std::string detail = "");

private:
    OperatorStore& m_ops;
    Sessions m_sessions;
    SetupTokenStore& m_setup;
    AuditLog& m_audit;
    PasswordLimits m_limits;
    // A hash of a random password under the same limits, verified against when there is no hash to verify.
    std::string m_standIn;
    Lockout m_lockout;
};

bool ValidOperatorName(std::string_view name);
std::string_view AccountChangeText(AccountChange c);

// A password typed by someone: the terminal (no echo), or a script in tests.
class PasswordSource {
public:
    virtual ~PasswordSource() = default;
    virtual std::optional<std::string> Read(std::string_view prompt) = 0;  // nothing: no input
};

// The controlling terminal with echo off; prompts go to it too.
class TerminalPasswordSource : public PasswordSource {
public:
    std::optional<std::string> Read(std::string_view prompt) override;
};

// "operator add NAME [ROLE]": the password twice from the source; messages on out. Returns the exit status.
int AddOperatorCommand(Accounts& accounts, const std::string& name, Role role, PasswordSource& source,
                       std::ostream& out, int64_t now);

// At start: prints the setup link once when no operator exists.
void AnnounceSetup(Accounts& accounts, std::string_view baseUrl, std::ostream& out, int64_t now);

}  // namespace oper
