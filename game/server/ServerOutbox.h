// The saves that must reach the school service (progress saves and star records): kept in a
// small file in the user's data folder, written atomically on every change, read back at
// start, and dropped one by one only once the service has answered them. Star records of
// one pupil are merged level by level with the best value, so a later save never lowers a
// star. What cannot be read is set aside under another name, never emptied: a damaged
// entry alone, the whole file when it cannot be read at all. When the file cannot be
// written (a full disk), the saves stay in memory, still sent, and the write is tried
// again until it works.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kvo::Tamarisk {

class ServerOutbox {
public:
    struct Entry {
        std::uint64_t id = 0;
        std::string path;  // "game/prog/save" or "game/prog/detail/save"
        // A progress save's form, in the order it is sent.
        std::vector<std::pair<std::string, std::string>> fields;
        // A star record's document and the session it is sent with.
        nlohmann::json starRecord;
        std::string uuid;
        std::string userNo;
        // Not kept in the file: a restart tries everything again at once.
        int attempts = 0;
        double notBefore = 0;
        bool inFlight = false;
        // Refused because its pupil has no live session: held until that pupil signs in.
        bool waitingForSignIn = false;
        // Bumped when a newer record is merged in, so an answer to an older send does not
        // drop what was merged meanwhile.
        std::uint64_t revision = 0;

        bool IsStars() const { return !starRecord.is_null(); }
    };

    static constexpr const char* FileName = "outbox.json";
    // A real outbox holds a few hundred saves at most (a few hundred kilobytes); a larger
    // file is set aside unread rather than read whole.
    static constexpr std::uintmax_t MaxFileBytes = std::uintmax_t(16) << 20;
    // Seconds between tries to write a file that could not be written.
    static constexpr double RetryWriteSeconds = 5.0;

    explicit ServerOutbox(std::string folder);

    // Reads the file. Entries that cannot be read are set aside in
    // "outbox.json.damaged-<seconds>" with a warning and the others kept; a file that cannot
    // be read at all (or is larger than MaxFileBytes) is renamed to that name whole and the
    // outbox starts empty.
    void Load();
    void AddProgress(const std::string& userNo, const std::string& uuid, int grade, int stage, int level);
    // Merges into the pupil's waiting record when there is one (same user number, or same
    // session when the number is not known yet), else waits as a new entry.
    void AddStars(const std::string& uuid, const std::string& userNo, const nlohmann::json& record);
    void Remove(std::uint64_t id);
    // Writes the file now (every change does); false when it cannot, with an error line
    // the first time of a run of failures. The entries stay in memory either way.
    bool Save();
    // True while what is in memory has not reached the file.
    bool HasUnsavedChanges() const { return _unsaved; }
    // Writes again when the last write failed and RetryWriteSeconds have passed since the
    // last try (`now` on any steady clock in seconds); true when the file is now written.
    bool RetrySaveIfDue(double now);
    // The pupil is to be told once a run that progress cannot be kept on this device: true
    // from the first failed write until MarkWriteFailureTold.
    bool WriteFailureUntold() const { return _writeFailed && !_writeFailureTold; }
    void MarkWriteFailureTold() { _writeFailureTold = true; }

    std::vector<Entry>& Entries() { return _entries; }
    const std::vector<Entry>& Entries() const { return _entries; }
    Entry* Find(std::uint64_t id);
    // The pupil has signed in with a new session: their waiting saves go out with it, and
    // saves made before the user number was known get it.
    void SignedIn(const std::string& userNo, const std::string& uuid);
    std::string FilePath() const;

    // The best of two star records, level by level (arrays of five per stage).
    static nlohmann::json MergeBest(const nlohmann::json& a, const nlohmann::json& b);

private:
    // Renames the file to its set-aside name; that name, or empty when it failed.
    std::string SetAsideWhole(const std::string& why);

    std::string _folder;
    std::vector<Entry> _entries;
    std::uint64_t _nextId = 1;
    bool _unsaved = false;
    bool _writeFailed = false;
    bool _writeFailureTold = false;
    double _lastTry = 0;
};

}  // namespace Kvo::Tamarisk
