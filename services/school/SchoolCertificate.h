// A self-signed certificate for a school service run without one of its own: an EC P-256
// key and a leaf certificate (no authority) for localhost and the loopback addresses, valid
// 13 months, written as PEM files (the key readable by its owner only).
#pragma once

#include <string>

namespace School {

class SchoolCertificate {
public:
    // The longest validity clients accept for a server certificate is about 13 months.
    static constexpr int kValidDays = 395;

    // Writes both files; throws std::runtime_error naming the file or step that failed.
    static void WriteSelfSigned(const std::string& certificatePath, const std::string& keyPath,
                                int validDays = kValidDays);
};

}  // namespace School
