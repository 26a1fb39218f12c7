// Certificate making through the OpenSSL library (no shell, no external command).
#include "services/school/SchoolCertificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace School {

namespace {

template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

void Require(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("could not make the self-signed certificate: ") + step);
}

void AddExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    Require(extension != nullptr, "an extension was refused");
    Require(X509_add_ext(certificate, extension.get(), -1) == 1, "an extension could not be added");
}

// Opens for writing with the given permission bits from the start (no window where a
// private key is readable by others).
FILE* OpenPrivate(const std::string& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw std::runtime_error("cannot write " + path);
    FILE* file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    return file;
}

}  // namespace

void SchoolCertificate::WriteSelfSigned(const std::string& certificatePath, const std::string& keyPath, int validDays) {
    Key key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "no key");
    Certificate certificate(X509_new());
    Require(certificate != nullptr, "no certificate");
    Require(X509_set_version(certificate.get(), 2) == 1, "version");
    unsigned char serial[16];
    Require(RAND_bytes(serial, sizeof serial) == 1, "no random serial number");
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    Require(number != nullptr, "serial number");
    ASN1_INTEGER* serialNumber = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    Require(serialNumber != nullptr, "serial number");
    Require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) != nullptr, "validity");
    Require(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400L * validDays) != nullptr, "validity");
    Require(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    Require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                                       -1, -1, 0) == 1,
            "subject");
    Require(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                       reinterpret_cast<const unsigned char*>("Tamarisk school service"), -1, -1, 0) == 1,
            "subject");
    Require(X509_set_issuer_name(certificate.get(), name) == 1, "issuer");
    // A leaf, not an authority: a client told to trust this file trusts this one name list
    // and can be made to trust nothing else signed with the key.
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(certificate.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    Require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signing");

    FILE* keyFile = OpenPrivate(keyPath, 0600);
    const bool keyWritten = PEM_write_PrivateKey(keyFile, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (std::fclose(keyFile) != 0 || !keyWritten) throw std::runtime_error("cannot write " + keyPath);
    FILE* certificateFile = OpenPrivate(certificatePath, 0644);
    const bool certificateWritten = PEM_write_X509(certificateFile, certificate.get()) == 1;
    if (std::fclose(certificateFile) != 0 || !certificateWritten) {
        throw std::runtime_error("cannot write " + certificatePath);
    }
}

}  // namespace School
