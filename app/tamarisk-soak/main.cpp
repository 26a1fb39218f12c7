// The game's side of the server link's soak (tools/soak/soak.py runs it): an engine on the
// null platform with the libcurl transport and NetworkManager, signing pupils in in turn and
// making progress saves (StageClear) and star saves (CheckNewRecord) until the journal holds
// the number asked for. It may be killed at any moment: it writes each save to its journal
// before ("I") and after ("D") handing it to the server link, and on restart goes on after
// the last one done, leaving the outbox to send what waits there.
//
//   tamarisk-soak --journal FILE --pupils FILE [--saves N] [--drain SECONDS]
//
// The pupils file holds "login-id password" lines. With --drain it then waits, up to
// SECONDS, for the outbox to empty (in memory: it may not be written when the disk is
// full); it exits 0 when it did, 3 when it did not. The popup box the link talks to is
// there too, and what it told the pupil is logged ("the pupil was told: ..."). The
// server link's settings come from the environment (TAMARISK_SERVER_URL and the rest).
#include "backends/curl/CurlWebTransport.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/server/LogInPanel.h"
#include "game/server/NetworkManager.h"
#include "game/server/PopupManager.h"
#include "game/server/StarDataManager.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Kvo::Tamarisk;

namespace {

constexpr int kSavesPerSignIn = 40;
// The client waits while this many saves are queued, as a pupil who plays on would not
// outrun the service by much; it keeps the outbox file small.
constexpr std::size_t kMaxQueued = 24;

struct Pupil {
    std::string id, password;
};

// One save, wholly decided by its number.
struct Save {
    int index = 0;
    int pupil = 0;
    bool stars = false;
    int grade = 0, stage = 0, level = 0, star = 0;
};

std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

Save Plan(int index, int pupils) {
    Save s;
    s.index = index;
    s.pupil = (index / kSavesPerSignIn) % pupils;
    const std::uint64_t r = Mix(static_cast<std::uint64_t>(index));
    s.stars = (r & 1) != 0;
    if (s.stars) {  // the star grid counts from 0
        s.grade = static_cast<int>((r >> 8) % 6);
        s.stage = static_cast<int>((r >> 16) % 6);
        s.level = static_cast<int>((r >> 24) % 5);
        s.star = static_cast<int>(1 + (r >> 32) % 3);
    } else {  // the service's numbering: grade 0-6, stage 1-6, level 1-5
        s.grade = static_cast<int>((r >> 8) % 7);
        s.stage = static_cast<int>(1 + (r >> 16) % 6);
        s.level = static_cast<int>(1 + (r >> 24) % 5);
    }
    return s;
}

class Client {
public:
    explicit Client(std::vector<Pupil> pupils) : _pupils(std::move(pupils)) {
        _engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
        NetworkManager::Instance();
        _panelNode = Engine::Node::Create("LogInPanel");
        _id = Engine::Node::Create("Id", _panelNode)->AddComponent<Engine::UI::InputField>();
        _password = Engine::Node::Create("Password", _panelNode)->AddComponent<Engine::UI::InputField>();
        Engine::Node* error = Engine::Node::Create("Error", _panelNode);
        auto* errorText = error->AddComponent<Engine::UI::Text>();
        error->SetActive(false);
        auto* panel = _panelNode->AddComponent<LogInPanel>();
        panel->idInput = _id;
        panel->passwordInput = _password;
        panel->errorText = errorText;
        panel->errorObject = error;
        Engine::Node* popupNode = Engine::Node::Create("PopupManager");
        Engine::Node* box = Engine::Node::Create("Box", popupNode);
        _popupText = Engine::Node::Create("Message", box)->AddComponent<Engine::UI::Text>();
        auto* popup = popupNode->AddComponent<PopupManager>();
        popup->popupBox = box;
        popup->cancelButton = Engine::Node::Create("Cancel", box);
        popup->message = _popupText;
        box->SetActive(false);
        _last = std::chrono::steady_clock::now();
    }

    // One frame at the real time since the last.
    void Frame() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - _last).count();
        _last = now;
        _engine.Step(std::min(dt, 0.1f));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Nobody presses the box: each message is logged once and the box closed.
        if (auto* popup = PopupManager::Instance(); popup && popup->IsOpen()) {
            Engine::Log::Info("[tamarisk-soak] the pupil was told: " + _popupText->GetText());
            popup->ClosePopup();
        }
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        return true;
    }

    // Signs the pupil in (id and password, then the user information) with a fresh star
    // record; tries again until it has worked. A sign-in whose reply was not JSON is never
    // tried again by the server link (it stays "signing in"), so each step gets 15 s.
    void SignIn(int pupil) {
        if (_signedIn == pupil) return;
        if (_starsNode) Engine::Object::DestroyImmediate(_starsNode);
        _starsNode = Engine::Node::Create("Stars");
        _starsNode->AddComponent<StarDataManager>();
        for (;;) {
            NetworkManager::isLogin = NetworkManager::isLoginning = false;
            NetworkManager::uuid.clear();
            NetworkManager::userNo.reset();
            _panelNode->SetActive(false);
            _panelNode->SetActive(true);  // clears both fields
            _id->SetText(_pupils[static_cast<std::size_t>(pupil)].id);
            _password->SetText(_pupils[static_cast<std::size_t>(pupil)].password);
            NetworkManager::AndroidLogin(false);
            if (!RunUntil([] { return !NetworkManager::uuid.empty() || !NetworkManager::isLoginning; }, 15) ||
                NetworkManager::uuid.empty())
                continue;
            NetworkManager::Login();
            if (RunUntil([] { return NetworkManager::isLogin; }, 15)) break;
        }
        _signedIn = pupil;
        ++_signIns;
    }

    void Make(const Save& s) {
        SignIn(s.pupil);
        RunUntil([] { return NetworkManager::Outbox().Entries().size() < kMaxQueued; }, 1e9);
        if (s.stars) StarDataManager::Instance()->CheckNewRecord(s.grade, s.stage, s.level, s.star);
        else NetworkManager::StageClear(s.grade, s.stage, s.level);
    }

    bool Drain(double seconds) {
        return RunUntil([] { return NetworkManager::Outbox().Entries().empty(); }, seconds);
    }
    int SignIns() const { return _signIns; }

private:
    std::vector<Pupil> _pupils;
    Engine::Engine _engine;
    Engine::Node* _panelNode = nullptr;
    Engine::Node* _starsNode = nullptr;
    Engine::UI::Text* _popupText = nullptr;
    Engine::UI::InputField* _id = nullptr;
    Engine::UI::InputField* _password = nullptr;
    int _signedIn = -1;
    int _signIns = 0;
    std::chrono::steady_clock::time_point _last;
};

int Usage() {
    std::fprintf(stderr, "usage: tamarisk-soak --journal FILE --pupils FILE [--saves N] [--drain SECONDS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string journalPath, pupilsPath;
    int saves = -1;
    double drain = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--journal") journalPath = argv[i + 1];
        else if (a == "--pupils") pupilsPath = argv[i + 1];
        else if (a == "--saves") saves = std::atoi(argv[i + 1]);
        else if (a == "--drain") drain = std::atof(argv[i + 1]);
        else return Usage();
    }
    if (argc % 2 == 0 || journalPath.empty() || pupilsPath.empty() || (saves < 0 && drain < 0)) return Usage();

    std::vector<Pupil> pupils;
    {
        std::ifstream in(pupilsPath);
        Pupil p;
        while (in >> p.id >> p.password) pupils.push_back(p);
    }
    if (pupils.empty()) {
        std::fprintf(stderr, "tamarisk-soak: no pupils in %s\n", pupilsPath.c_str());
        return 2;
    }
    // The saves done so far: the run goes on after the highest.
    int next = 0;
    {
        std::ifstream in(journalPath);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            char kind = 0;
            int index = -1;
            if (fields >> kind >> index && kind == 'D' && index + 1 > next) next = index + 1;
        }
    }

    Engine::Log::Info("[tamarisk-soak] starting at save " + std::to_string(next));
    Client client(pupils);
    const auto drainNow = [&] {
        const bool empty = client.Drain(drain);
        std::printf("drained %s\n", empty ? "yes" : "no");
        return empty ? 0 : 3;
    };
    if (saves < 0) return drainNow();
    std::FILE* journal = std::fopen(journalPath.c_str(), "a");
    if (!journal) {
        std::fprintf(stderr, "tamarisk-soak: cannot append to %s\n", journalPath.c_str());
        return 2;
    }
    for (int index = next; index < saves; ++index) {
        const Save s = Plan(index, static_cast<int>(pupils.size()));
        client.SignIn(s.pupil);
        // The intent before the call, the fact after it: a kill between the two leaves a save
        // that may or may not have reached the outbox, which the check allows either way.
        std::fprintf(journal, "I %d %d %c %d %d %d %d\n", s.index, s.pupil, s.stars ? 'S' : 'P', s.grade, s.stage,
                     s.level, s.star);
        std::fflush(journal);
        client.Make(s);
        std::fprintf(journal, "D %d\n", s.index);
        std::fflush(journal);
    }
    std::fclose(journal);
    std::printf("made saves up to %d\n", saves);
    return drain >= 0 ? drainNow() : 0;
}
