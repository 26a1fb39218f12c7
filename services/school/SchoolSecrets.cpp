// Password hashing and session ids on libsodium.
#include "services/school/SchoolSecrets.h"

#include <sodium.h>

#include <mutex>
#include <semaphore>
#include <stdexcept>

namespace School {

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Each hash or check takes 64 MiB for its moment: at most four at once bounds the memory of a
// burst of sign-ins whatever the number of server threads.
class HashGate {
public:
    HashGate() { Slots().acquire(); }
    ~HashGate() { Slots().release(); }
    HashGate(const HashGate&) = delete;
    HashGate& operator=(const HashGate&) = delete;

private:
    static std::counting_semaphore<4>& Slots() {
        static std::counting_semaphore<4> slots(4);
        return slots;
    }
};

const std::string& DecoyHash() {
    static const std::string hash = [] {
        unsigned char random[16];
        randombytes_buf(random, sizeof random);
        return SchoolSecrets::HashPassword(Hex(random, sizeof random));
    }();
    return hash;
}

}  // namespace

void SchoolSecrets::Initialise() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    if (!ready) throw std::runtime_error("libsodium could not start (sodium_init failed)");
}

std::string SchoolSecrets::HashPassword(std::string_view password) {
    const HashGate gate;
    return HashPasswordUngated(password);
}

std::string SchoolSecrets::HashPasswordUngated(std::string_view password) {
    Initialise();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool SchoolSecrets::VerifyPassword(std::string_view hash, std::string_view password) {
    Initialise();
    // The stored text must be a terminated string for libsodium.
    const std::string stored(hash);
    const HashGate gate;
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void SchoolSecrets::VerifyAgainstDecoy(std::string_view password) {
    Initialise();
    (void)VerifyPassword(DecoyHash(), password);
}

std::string SchoolSecrets::NewSessionId() {
    Initialise();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    std::string id = Hex(bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return id;
}

std::string SchoolSecrets::SessionDigest(std::string_view sessionId) {
    Initialise();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(sessionId.data()),
                       sessionId.size(), nullptr, 0);
    return Hex(digest, sizeof digest);
}

bool SchoolSecrets::LooksLikeSessionId(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace School
