// Odds answers: the package's odds file as an answer, the checks a published answer passes, its hash.
#pragma once

#include <optional>
#include <string>

namespace server {

// The answer the game reads back into exactly the tables of this odds file ("GLData.data" bytes).
std::string AnswerFromOddsFile(const std::string& bytes);

// Null when the text is an odds answer the game reads whole (every group, box counts matching their
// entries, numbers only); else the first problem.
std::optional<std::string> CheckAnswer(const std::string& answer);

// The hash stored beside an answer: BLAKE2b-256, hex.
std::string AnswerHash(const std::string& answer);

}  // namespace server
