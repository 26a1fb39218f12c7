// The SDL window platform on SDL's offscreen driver: events pushed as the system would
// send them arrive as engine input in drawable pixels, text input and editing keep their
// order, quit closes, and the window draws the same picture as the headless platform.
#include "backends/sdl/SdlKeys.h"
#include "backends/sdl/SdlPlatform.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/RenderScenes.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace Engine;

namespace {

std::unique_ptr<Engine::Engine> SdlEngine(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PlatformSettings settings;
    settings.width = width;
    settings.height = height;
    settings.vsync = false;
    std::string error;
    auto platform = Backends::CreateSdlPlatform(settings, &error);
    if (!platform) return nullptr;
    return std::make_unique<Engine::Engine>(EngineSettings{}, std::move(platform));
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

TEST(SdlPlatform, EventsBecomeEngineInput) {
    auto engine = SdlEngine(320, 200);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetPlatform().Name(), "sdl");
    EXPECT_EQ(engine->GetPlatform().DrawableSize(), Vector2(320, 200));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_g;
    Push(key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 10;
    button.button.y = 20;
    Push(button);
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "\xED\x95\x9C");  // 한 being composed
    editing.edit.start = 1;
    Push(editing);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xED\x95\x9C");  // 한 committed
    Push(text);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    Push(wheel);
    engine->Step();

    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Window y runs down from the top; engine pixels run up from the bottom.
    EXPECT_EQ(Input::MousePosition(), Vector3(10, 180, 0));
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, -2));
    const auto& texts = Input::TextEvents();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].type, TextEvent::Type::TextEditing);
    EXPECT_EQ(texts[0].cursor, 1);
    EXPECT_EQ(texts[1].type, TextEvent::Type::TextInput);
    EXPECT_EQ(texts[1].text, "\xED\x95\x9C");

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    engine->Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(160, 150));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    engine->Step();
    EXPECT_TRUE(engine->QuitRequested());
}

TEST(SdlPlatform, WindowDrawsWhatHeadlessDraws) {
    using namespace TestSupport;
    Image headless;
    {
        HeadlessEngine h({320, 180});
        AddCameraAndLight();
        AddStillLife();
        h.engine->Step();
        headless = h.Renderer().ReadFrame();
    }
    auto engine = SdlEngine(320, 180);
    ASSERT_NE(engine, nullptr);
    AddCameraAndLight();
    AddStillLife();
    TempFolder folder;
    engine->GetRenderer().RequestScreenshot(folder.Path() / "window.png");
    engine->Step();
    auto window = Image::ReadPng(folder.Path() / "window.png");
    ASSERT_TRUE(window);
    const ImageDifference d = CompareImages(*window, headless, 3);
    EXPECT_TRUE(d.sameSize);
    EXPECT_LE(d.differingPixels, 40);
}

TEST(SdlKeys, MapToEngineKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode engine;
    };
    for (const Case& c : {Case{SDLK_a, KeyCode::A}, Case{SDLK_z, KeyCode::Z}, Case{SDLK_g, KeyCode::G}, Case{SDLK_0, KeyCode::Alpha0},
                          Case{SDLK_9, KeyCode::Alpha9}, Case{SDLK_RETURN, KeyCode::Return}, Case{SDLK_KP_ENTER, KeyCode::Return},
                          Case{SDLK_ESCAPE, KeyCode::Escape}, Case{SDLK_BACKSPACE, KeyCode::Backspace}, Case{SDLK_SPACE, KeyCode::Space},
                          Case{SDLK_UP, KeyCode::UpArrow}, Case{SDLK_LEFT, KeyCode::LeftArrow}, Case{SDLK_F1, KeyCode::F1},
                          Case{SDLK_F12, KeyCode::F12}, Case{SDLK_LSHIFT, KeyCode::LeftShift}, Case{SDLK_RALT, KeyCode::RightAlt},
                          Case{SDLK_CAPSLOCK, KeyCode::None}})
        EXPECT_EQ(Backends::ToKeyCode(c.sdl), c.engine) << c.sdl;
}

}  // namespace
