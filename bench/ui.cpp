// The interface's costs: laying out and batching a 500-element canvas after one change and
// with none; shaping and laying out 1,000 Korean strings of 20 syllables; the first use of
// 2,000 distinct Hangul glyphs (rasterising and packing them into a fresh atlas).
#include "engine/Engine.h"
#include "engine/base/Utf8.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::UI;

namespace {

// Measures the interface in three areas: rebuilding a canvas's draw list, laying out Korean text,
// and filling a glyph atlas. Syllables makes repeatable Hangul strings from a count and a seed,
// for the canvas labels and the text benchmark alike. Canvas500 builds its scene and asks for the
// draw list once, so the canvas benchmarks start from a finished layout and time only later
// GetDrawList calls.
std::string Syllables(int count, int seed) {
    std::string s;
    // The offset stays inside the Hangul block: at most 2349 * 4 = 9396, below its 11,172
    // syllables. With seed 0, i = 1 gives 587 * 4 = 2348 past the first syllable.
    for (int i = 0; i < count; ++i) {
        // Common syllables (가..힣 in steps that stay among the frequent ones), a space every five.
        Utf8::Append(s, static_cast<char32_t>(0xAC00 + ((seed * 131 + i * 587) % 2350) * 4));
        // The second test prevents a trailing space: 20 syllables get spaces after the 5th, 10th
        // and 15th, but not after the 20th.
        if (i % 5 == 4 && i + 1 < count) s += ' ';
    }
    return s;
}

// 25 panels of a title, 18 images and a label: 500 elements under grid groups.
struct Canvas500 {
    // Declared first so that the engine exists before the constructor body creates nodes.
    Engine::Engine engine;
    Canvas* canvas = nullptr;
    std::vector<RectTransform*> movable;
    Canvas500() {
        UISystem::SetScreenSize({1920, 1080});
        Node* root = Node::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        int count = 0;
        for (int p = 0; p < 25; ++p) {
            Node* panel = Node::Create("Panel" + std::to_string(p), root);
            auto* rt = panel->AddComponent<RectTransform>();
            // Panels form a 5 by 5 arrangement: p = 7 is column 2, row 1, and lands at (0, -200).
            rt->SetAnchoredPosition({-800.0f + (p % 5) * 400, -400.0f + (p / 5) * 200});
            rt->SetSizeDelta({380, 190});
            panel->AddComponent<Image>();
            auto* grid = panel->AddComponent<GridLayoutGroup>();
            grid->cellSize = {40, 40};
            grid->spacing = {4, 4};
            ++count;
            // Each panel counts itself and 19 cells, so 25 * 20 = 500. The last cell is the text
            // label and the other 18 are images.
            for (int i = 0; i < 19; ++i, ++count) {
                Node* cell = Node::Create("Cell", panel);
                auto* crt = cell->AddComponent<RectTransform>();
                if (i == 18) {
                    auto* label = cell->AddComponent<Text>();
                    label->SetFontSize(18);
                    label->SetText(Syllables(4, p));
                } else {
                    cell->AddComponent<Image>()->SetColor({0.5f, 0.6f, 0.7f, 1});
                }
                // Cells are stored panel by panel, so cell i of panel p is at 19 * p + i. Index 18
                // of each group holds a Text and no Image, which matters when picking an element
                // to recolour.
                movable.push_back(crt);
            }
        }
        benchmark::DoNotOptimize(count);
        // Builds the first draw list here, so its cost falls outside the timed loops.
        canvas->GetDrawList();
    }
};

void BM_Canvas500_NoChange(benchmark::State& state) {
    Canvas500 scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.canvas->GetDrawList().vertices.data());
    state.counters["layouts"] = scene.canvas->LayoutCount();
}
BENCHMARK(BM_Canvas500_NoChange);

void BM_Canvas500_OneChange(benchmark::State& state) {
    Canvas500 scene;
    // Indices 7 and 3 are both image cells of the first panel.
    Image* one = scene.movable[7]->GetNode()->GetComponent<Image>();
    RectTransform* moved = scene.movable[3];
    int frame = 0;
    for (auto _ : state) {
        // Odd and even frames use different values, so each iteration sets something other than
        // what the previous one left.
        ++frame;
        if (state.range(0) == 0)
            one->SetColor({0.5f, (frame % 2) ? 0.7f : 0.6f, 0.7f, 1});  // draws again, no layout
        else
            moved->SetPivot({(frame % 2) ? 0.4f : 0.5f, 0.5f});  // lays out and draws again
        benchmark::DoNotOptimize(scene.canvas->GetDrawList().vertices.data());
    }
    state.counters["commands"] = static_cast<double>(scene.canvas->GetDrawList().commands.size());
}
BENCHMARK(BM_Canvas500_OneChange)->Arg(0)->Arg(1)->ArgNames({"layout"});

void BM_Korean1000Strings(benchmark::State& state) {
    std::vector<std::string> texts;
    // The loop index is the seed, which varies the strings while keeping them the same from run to
    // run.
    for (int i = 0; i < 1000; ++i) texts.push_back(Syllables(20, i));
    TextSettings settings;
    settings.fontSize = 54;
    const Rect rect{0, 0, 600, 400};
    for (const auto& t : texts) TextGenerator::Layout(t, settings, rect);  // fonts loaded, glyph maps warm
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(TextGenerator::Layout(t, settings, rect).glyphs.data());
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Korean1000Strings)->Unit(benchmark::kMillisecond);

void BM_Atlas2000NewGlyphs(benchmark::State& state) {
    Font* font = Font::Load(FontSettings::Current().fallback);  // every syllable has an outline here
    std::vector<std::uint32_t> glyphs;
    // Steps of 5 give 2,000 different syllables; the last is 1999 * 5 = 9995 past the first, still
    // inside the Hangul block.
    for (char32_t c = 0xAC00; glyphs.size() < 2000; c += 5) glyphs.push_back(font->GlyphFor(c));
    std::size_t pages = 0;
    for (auto _ : state) {
        // A new atlas per iteration makes each Get a first use; one kept across iterations would
        // already hold the glyphs.
        GlyphAtlas atlas;
        for (std::uint32_t g : glyphs) benchmark::DoNotOptimize(&atlas.Get(font, g, 54, false));
        pages = atlas.PageCount();
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_Atlas2000NewGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
