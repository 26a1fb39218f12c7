// The game's server link against a real school service on loopback: an engine with the
// libcurl transport, the service of tests/services/school, settings that trust its
// certificate and keep retry pauses short, an outbox in a fresh folder, and the scene
// pieces the sign-in talks to (the login panel and the popup box).
#pragma once

#include "backends/curl/CurlWebTransport.h"
#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/net/WebRequests.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/server/LogInPanel.h"
#include "game/server/NetworkManager.h"
#include "game/server/PopupManager.h"
#include "game/server/StarDataManager.h"
#include "tests/services/school/SchoolTestServer.h"
#include "tests/support/StepFrames.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ServerLinkTest {

using namespace Kvo::Tamarisk;

class Fixture : public ::testing::Test {
protected:
    Fixture() {
        engine.Web().SetTransport(std::make_unique<Backends::CurlWebTransport>());
        NetworkManager::ResetSession();
        NetworkManager::Configure(Settings("https://127.0.0.1:" + std::to_string(school.service->HttpsPort())));
    }
    ~Fixture() override {
        NetworkManager::ResetSession();
        engine.Web().SetTransport(nullptr);
    }

    NetworkSettings Settings(const std::string& serverUrl) const {
        NetworkSettings s;
        s.serverUrl = serverUrl;
        s.testServerUrl = serverUrl + "/api/";
        s.guestLoginId = SchoolTest::kGuestId;
        s.guestPassword = SchoolTest::kGuestPassword;
        s.caFile = school.certificate;
        s.requestTimeoutSeconds = 5;
        s.retryPauseSeconds = 0.01;
        s.retryPauseCapSeconds = 0.05;
        s.outboxFolder = outboxFolder.Path().string();
        return s;
    }

    template <class Predicate>
    bool StepUntil(Predicate done) {
        return TestSupport::StepUntil(engine, done);
    }

    // A login panel with its two fields filled in, active in the scene.
    LogInPanel* MakePanel(const std::string& id, const std::string& password) {
        Engine::Node* node = Engine::Node::Create("LogInPanel");
        auto* idField = Engine::Node::Create("Id", node)->AddComponent<Engine::UI::InputField>();
        auto* pwField = Engine::Node::Create("Password", node)->AddComponent<Engine::UI::InputField>();
        auto* error = Engine::Node::Create("Error", node);
        auto* errorText = error->AddComponent<Engine::UI::Text>();
        error->SetActive(false);
        auto* panel = node->AddComponent<LogInPanel>();
        panel->idInput = idField;
        panel->passwordInput = pwField;
        panel->errorText = errorText;
        panel->errorObject = error;
        idField->SetText(id);
        pwField->SetText(password);
        return panel;
    }

    // The shared popup box, as the first scene holds it.
    PopupManager* MakePopup() {
        Engine::Node* node = Engine::Node::Create("PopupManager");
        Engine::Node* box = Engine::Node::Create("Box", node);
        auto* text = Engine::Node::Create("Message", box)->AddComponent<Engine::UI::Text>();
        auto* cancel = Engine::Node::Create("Cancel", box);
        auto* popup = node->AddComponent<PopupManager>();
        popup->popupBox = box;
        popup->cancelButton = cancel;
        popup->message = text;
        box->SetActive(false);
        return popup;
    }

    SchoolTest::SchoolTestServer school;
    TestSupport::TempFolder outboxFolder{"tamarisk-outbox"};
    Engine::Engine engine;
};

}  // namespace ServerLinkTest
