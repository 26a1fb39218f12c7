// A self-signed certificate for a school service run without one of its own: an EC P-256
// key and a certificate for localhost and the loopback addresses, written as PEM files
// (the key readable by its owner only).
#pragma once

#include <string>

namespace School {

class SchoolCertificate {
public:
    // Writes both files; throws std::runtime_error naming the file or step that failed.
    static void WriteSelfSigned(const std::string& certificatePath, const std::string& keyPath, int validDays = 825);
};

}  // namespace School
