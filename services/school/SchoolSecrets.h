// Passwords and session ids of the school service: salted password hashes, random session
// ids, and the digest under which a session id is stored (the id itself is never kept).
#pragma once

#include <string>
#include <string_view>

namespace School {

class SchoolSecrets {
public:
    // Starts libsodium; throws std::runtime_error when it cannot start. Safe to call often.
    static void Initialise();

    // A salted, self-describing hash (algorithm, limits and salt included) at the
    // interactive limits. Throws std::runtime_error when memory for the hash is short.
    static std::string HashPassword(std::string_view password);
    // The same hash outside the service's four shared slots, for a roster import that bounds
    // its own threads (64 MiB each while it hashes).
    static std::string HashPasswordUngated(std::string_view password);
    static bool VerifyPassword(std::string_view hash, std::string_view password);
    // Does the same work as a real check and always fails: answers for unknown ids take
    // as long as answers for wrong passwords.
    static void VerifyAgainstDecoy(std::string_view password);

    // 32 random bytes as 64 lower-case hex digits.
    static std::string NewSessionId();
    // What a session id is stored and looked up as (a 32-byte keyless digest in hex).
    static std::string SessionDigest(std::string_view sessionId);
    // A session id as handed out: exactly 64 lower-case hex digits.
    static bool LooksLikeSessionId(std::string_view text);
};

}  // namespace School
