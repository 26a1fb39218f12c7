#include "app/tamarisk/InterfaceCheck.h"

#include "backends/gl/HeadlessPlatform.h"
#include "engine/Engine.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace Tamarisk::App {

using Engine::Node;
using Engine::Vector2;
using Engine::UI::Rect;

namespace {

// Tolerance for sizes measured in px: layout arithmetic in floats should not fail a
// control that is exactly at the minimum.
constexpr float kSlack = 0.5f;
// Popups inside popups are followed this deep, and no prefab is given more states than this.
constexpr int kMaxPopupDepth = 4;
constexpr int kMaxStates = 64;

std::string Px(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

std::string Ratio(float v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

Rect Bounds(const Engine::UI::RectTransform& rt) {
    const auto c = rt.ScreenCorners();
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return Rect::MinMax(lo, hi);
}

bool Covers(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.Max().x <= outer.Max().x + kSlack &&
           inner.Max().y <= outer.Max().y + kSlack;
}

// Distance between two rectangles (0 when they touch or overlap).
float Distance(const Rect& a, const Rect& b) {
    const float dx = std::max({0.0f, a.x - b.Max().x, b.x - a.Max().x});
    const float dy = std::max({0.0f, a.y - b.Max().y, b.y - a.Max().y});
    return std::sqrt(dx * dx + dy * dy);
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}

Rect Inflate(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// WCAG relative luminance of an sRGB colour.
float Luminance(float r, float g, float b) {
    auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}

float Contrast(float la, float lb) { return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f); }

// The node that takes a pointer pressed on `start`: the first one up the tree with an enabled
// behaviour that handles presses, clicks, drags or scrolling (as the event system bubbles).
Node* PointerTaker(Node* start) {
    for (Node* n = start; n; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            auto* b = dynamic_cast<Engine::Behaviour*>(c.get());
            if (!b || !b->IsActiveAndEnabled()) continue;
            if (dynamic_cast<Engine::UI::IPointerClickHandler*>(b) || dynamic_cast<Engine::UI::IPointerDownHandler*>(b) ||
                dynamic_cast<Engine::UI::IBeginDragHandler*>(b) || dynamic_cast<Engine::UI::IDragHandler*>(b) ||
                dynamic_cast<Engine::UI::IScrollHandler*>(b))
                return n;
        }
    }
    return nullptr;
}

bool IsInteractable(Node* control) {
    for (const auto& c : control->Components())
        if (auto* s = dynamic_cast<Engine::UI::Selectable*>(c.get()); s && s->IsActiveAndEnabled() && !s->IsInteractable())
            return false;
    return true;
}

// One element of every root canvas, in drawing order across canvases.
struct Drawn {
    Engine::UI::CanvasElement element;
    Rect bounds;  // screen pixels, clipped by masks above
    int order = 0;
};

struct Control {
    Node* node = nullptr;
    Rect drawn, hit;
    bool hasHit = false;
    int order = 0;  // of its first element
    Rect tap;
};

// What a pupil sees at one moment: the elements drawn, the controls they make up, and which
// of them are hidden under a popup that draws above them and takes their taps.
class Scene {
public:
    Scene() {
        int order = 0;
        for (Engine::UI::Canvas* canvas : Engine::UI::Canvas::AllCanvases()) {
            canvas->UpdateLayout();
            for (const Engine::UI::CanvasElement& e : canvas->Elements()) {
                Engine::UI::RectTransform* rt = e.rect.Get();
                if (!rt || !rt->GetNode()->ActiveInHierarchy()) continue;
                Rect b = Bounds(*rt);
                if (e.clipped) b = b.Intersect(e.clip);
                drawn.push_back({e, b, order++});
            }
        }
        std::map<Node*, std::size_t> index;
        for (const Drawn& d : drawn) {
            Engine::UI::Graphic* g = d.element.graphic.Get();
            if (!g || !g->RaycastTarget() || !d.element.blocksRaycasts || !d.element.interactable || d.bounds.Empty()) continue;
            Node* taker = PointerTaker(g->GetNode());
            if (!taker || !IsInteractable(taker)) continue;
            auto [at, fresh] = index.try_emplace(taker, controls.size());
            if (fresh) {
                Control c;
                c.node = taker;
                c.order = d.order;
                if (auto* rt = taker->GetComponent<Engine::UI::RectTransform>()) c.drawn = Bounds(*rt);
                controls.push_back(c);
            }
            Control& c = controls[at->second];
            c.hit = c.hasHit ? Rect::MinMax(glm::min(c.hit.Min(), d.bounds.Min()), glm::max(c.hit.Max(), d.bounds.Max())) : d.bounds;
            c.hasHit = true;
            c.order = std::min(c.order, d.order);
        }
        for (Control& c : controls) {
            const float drawnArea = c.drawn.width * c.drawn.height, hitArea = c.hit.width * c.hit.height;
            c.tap = drawnArea > hitArea ? c.drawn : c.hit;
        }
    }

    // The rectangles of what draws after `order` over `area` and takes taps there (popups and
    // their panels), outside `node`'s line (neither above nor below it). With `screen`, a
    // graphic over the whole screen (a fade) covers too, tap or not.
    std::vector<Rect> CoversOver(const Node* node, int order, const Rect& area, Vector2 screen = {-1, -1}) const {
        std::vector<Rect> covers;
        for (const Drawn& d : drawn) {
            if (d.order <= order) continue;
            Engine::UI::Graphic* g = d.element.graphic.Get();
            if (!g) continue;
            const bool fullScreen = screen.x > 0 && d.bounds.width >= screen.x - 1 && d.bounds.height >= screen.y - 1 &&
                                    g->GetColor().a * g->Tint().a * d.element.alpha >= 0.5f;
            if (!fullScreen && (!g->RaycastTarget() || !d.element.blocksRaycasts)) continue;
            const Node* blocker = g->GetNode();
            if (blocker->IsChildOf(node) || node->IsChildOf(blocker)) continue;
            if (Overlaps(d.bounds, area)) covers.push_back(d.bounds);
        }
        return covers;
    }

    // Whether one of those holds all of `area`: what lies there cannot be seen or pressed.
    bool HiddenUnder(const Node* node, int order, const Rect& area, Vector2 screen = {-1, -1}) const {
        const std::vector<Rect> covers = CoversOver(node, order, area, screen);
        return std::any_of(covers.begin(), covers.end(), [&](const Rect& c) { return Covers(c, area); });
    }

    // `upper` belongs to a popup that draws above `lower` and takes the taps where they meet.
    bool InPopupAbove(const Control& upper, const Control& lower, float gap) const {
        if (upper.order <= lower.order) return false;
        const Rect region = lower.tap.Intersect(Inflate(upper.tap, gap));
        for (const Node* p = upper.node->Parent(); p; p = p->Parent()) {
            if (lower.node->IsChildOf(p)) break;  // a common ancestor: the same popup
            for (const Drawn& d : drawn) {
                Engine::UI::Graphic* g = d.element.graphic.Get();
                if (!g || g->GetNode() != p || !g->RaycastTarget() || !d.element.blocksRaycasts) continue;
                if (d.order > lower.order && Covers(d.bounds, region)) return true;
            }
        }
        return false;
    }

    std::vector<Drawn> drawn;
    std::vector<Control> controls;
};

}  // namespace

InterfaceCheck::InterfaceCheck(std::filesystem::path contentRoot, InterfaceRules rules)
    : _root(std::move(contentRoot)), _rules(rules) {}

const std::vector<Engine::Vector2Int>& InterfaceCheck::ScreenSizes() {
    static const std::vector<Engine::Vector2Int> sizes{{1280, 720}, {1280, 800}, {2340, 1080}};
    return sizes;
}

bool InterfaceCheck::HoldsInterface(const std::string& prefab, int depth) const {
    if (depth > 8) return false;
    std::ifstream in(_root / (prefab + ".prefab"), std::ios::binary);
    if (!in) return false;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The walk below recurses: a document nested without end is no interface.
    const nlohmann::json doc = Engine::TryParseJson(text);
    if (doc.is_discarded()) return false;
    bool found = false;
    auto walk = [&](auto&& self, const nlohmann::json& j) -> void {
        if (found) return;
        if (j.is_object()) {
            if (auto t = j.find("type"); t != j.end() && t->is_string()) {
                const std::string type = *t;
                // A scene's event system alone is no interface.
                if (type.starts_with("Engine.UI.") && type != "Engine.UI.EventSystem") found = true;
            }
            if (auto p = j.find("prefab"); p != j.end() && p->is_string() && HoldsInterface(*p, depth + 1)) found = true;
            for (const auto& [key, value] : j.items()) self(self, value);
        } else if (j.is_array()) {
            for (const auto& value : j) self(self, value);
        }
    };
    walk(walk, doc);
    return found;
}

std::vector<std::string> InterfaceCheck::InterfacePrefabs() const {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(_root, error); !error && it != std::filesystem::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".prefab") continue;
        std::string path = std::filesystem::relative(it->path(), _root).replace_extension().generic_string();
        if (HoldsInterface(path, 0)) found.push_back(std::move(path));
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> InterfaceCheck::Check(const std::string& prefab, Engine::Vector2Int screen) {
    // The engine's own lines (the renderer's greeting) would bury the faults; its errors
    // (a missing picture, a broken binding) are faults of the prefab.
    const Engine::LogCapture log;
    std::vector<std::string> faults = CheckStates(prefab, screen);
    for (const std::string& line : log.Lines(Engine::LogLevel::Error))
        faults.push_back(prefab + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y) + ": error: " + line);
    return faults;
}

std::vector<std::string> InterfaceCheck::CheckStates(const std::string& prefab, Engine::Vector2Int screen) {
    std::vector<std::string> faults;
    _states = 0;
    const std::string sizeName = std::to_string(screen.x) + "x" + std::to_string(screen.y);
    const std::string where = prefab + " at " + sizeName;

    Engine::Engine engine(Engine::EngineSettings{.contentRoot = _root.string()}, std::make_unique<Backends::HeadlessPlatform>(screen));
    std::shared_ptr<Engine::Prefab> document;
    try {
        document = engine.GetResources().LoadOrThrow<Engine::Prefab>(prefab);
    } catch (const std::exception& e) {
        return {where + ": the prefab cannot be loaded (" + e.what() + ")"};
    }
    if (document->IsScene()) {
        if (!Engine::LoadScene(prefab)) return {where + ": the scene cannot be loaded"};
    } else {
        Node* instance = Engine::Instantiate(*document);
        if (!instance) return {where + ": the prefab cannot be instantiated"};
        // A window is opened into the window manager's canvas: give one of the reference size
        // to a prefab that brings none of its own.
        if (!instance->GetComponentInChildren<Engine::UI::Canvas>(true)) {
            Node* holder = Node::Create("Canvas");
            auto* holderRect = holder->AddComponent<Engine::UI::RectTransform>();
            holder->AddComponent<Engine::UI::Canvas>();
            holder->AddComponent<Engine::UI::CanvasScaler>();
            if (auto* rt = instance->GetComponent<Engine::UI::RectTransform>()) rt->SetParent(holderRect);
            else instance->SetParent(holder, false);
        }
    }
    if (!Engine::UI::EventSystem::Current()) Node::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
    // The parts the document hides are its popups and windows, even those its code shows at
    // the start (a first window): a game shows them one at a time.
    std::vector<Engine::Ref<Node>> popups;
    for (Node* top : engine.GetWorld().RootNodes())
        top->Walk(true, [&](const Node& n) {
            if (!n.ActiveSelf() && n.GetComponentInChildren<Engine::UI::RectTransform>(true)) popups.emplace_back(const_cast<Node*>(&n));
            return true;
        });

    // Long enough for the motions that bring a window or a popup in (300 ms at most).
    auto settle = [&] {
        for (int i = 0; i < 4; ++i) engine.Step(0.25f);
    };
    settle();

    const Vector2 screenSize(static_cast<float>(screen.x), static_cast<float>(screen.y));
    // Screen pixels per px of the reference.
    const float px = std::min(screen.x / 1920.0f, screen.y / 1080.0f);
    const float bottom = screen.y * _rules.bottomShare;
    const InterfaceRules& rules = _rules;

    auto checkState = [&](const std::string& shown) {
        ++_states;
        const std::string prefix = where + (shown.empty() ? "" : " (" + shown + ")");
        const Scene scene;
        if (!picturesFolder.empty()) {
            std::string file = prefab + "-" + sizeName + (shown.empty() ? "" : "-" + shown);
            std::replace_if(file.begin(), file.end(), [](char c) { return c == '/' || c == ' ' || c == ','; }, '_');
            std::filesystem::create_directories(picturesFolder);
            engine.GetRenderer().ReadFrame().WritePng(picturesFolder / (file + ".png"));
        }

        // Controls: size, the bottom edge, and their neighbours.
        std::vector<const Control*> live;
        for (const Control& c : scene.controls) {
            // A window's backdrop takes presses over the whole screen only so that nothing
            // behind it gets them: it is a cover, not a target.
            const bool backdrop = c.tap.width >= screen.x - 1 && c.tap.height >= screen.y - 1;
            if (!backdrop && !scene.HiddenUnder(c.node, c.order, c.tap)) live.push_back(&c);
        }
        for (const Control* c : live) {
            const std::string path = c->node->Path();
            const float w = c->tap.width / px, h = c->tap.height / px;
            if (std::min(w, h) < rules.minTarget - kSlack)
                faults.push_back(prefix + ": " + path + ": tap area " + Px(w) + "x" + Px(h) + " px is under the " + Px(rules.minTarget) +
                                 " px touch minimum");
            if (c->tap.y < bottom - kSlack)
                faults.push_back(prefix + ": " + path + ": reaches into the bottom tenth of the screen (its lower edge is " +
                                 Px(c->tap.y / px) + " px from the bottom, under " + Px(bottom / px) + ")");
        }
        for (std::size_t i = 0; i < live.size(); ++i)
            for (std::size_t j = i + 1; j < live.size(); ++j) {
                const Control& a = *live[i];
                const Control& b = *live[j];
                if (a.node->IsChildOf(b.node) || b.node->IsChildOf(a.node)) continue;
                const float gap = Distance(a.tap, b.tap) / px;
                if (gap >= rules.minGap - kSlack) continue;
                const float popupGap = rules.minGap * px;
                if (scene.InPopupAbove(a, b, popupGap) || scene.InPopupAbove(b, a, popupGap)) continue;
                const std::string what = Overlaps(a.tap, b.tap) ? "overlaps " + b.node->Path()
                                                                 : "is " + Px(gap) + " px from " + b.node->Path() + ", under the " +
                                                                       Px(rules.minGap) + " px gap";
                faults.push_back(prefix + ": " + a.node->Path() + ": " + what);
            }

        // Texts: cut off, and their contrast with what is drawn under them.
        struct Sample {
            Engine::UI::Text* text;
            std::vector<std::pair<Rect, Engine::Color>> glyphs;  // screen pixels, and the colour drawn
            float size;
            std::string path;
            std::vector<Rect> covers;  // popups over part of the text: what lies there is not seen
        };
        std::vector<Sample> samples;
        for (const Drawn& d : scene.drawn) {
            auto* text = dynamic_cast<Engine::UI::Text*>(d.element.graphic.Get());
            if (!text || !text->IsActiveAndEnabled() || text->GetText().empty()) continue;
            Engine::Color colour = text->GetColor() * text->Tint();
            colour.a *= d.element.alpha;
            if (colour.a < 0.05f || d.bounds.Empty()) continue;
            Node* node = text->GetNode();
            if (scene.HiddenUnder(node, d.order, d.bounds, screenSize)) continue;
            const Engine::UI::TextLayoutResult& layout = text->LayoutNow();
            if (layout.glyphs.empty()) continue;
            const Rect box = d.element.rect->GetRect();
            const std::string path = node->Path();
            const std::string quoted = "\"" + text->GetText() + "\"";
            if (layout.truncated)
                faults.push_back(prefix + ": " + path + ": text " + quoted + " is cut off: " + std::to_string(layout.lines.size()) +
                                 " line(s) fit its box and no ellipsis was asked for");
            else if (layout.size.x > box.width + 1 || layout.size.y > box.height + 1)
                faults.push_back(prefix + ": " + path + ": text " + quoted + " runs out of its box (" + Px(layout.size.x) + "x" +
                                 Px(layout.size.y) + " in " + Px(box.width) + "x" + Px(box.height) + ")");
            Sample s{text, {}, layout.fontSize, path, scene.CoversOver(node, d.order, d.bounds, screenSize)};
            // A glyph carries its own colour (the text's, or its colour tag's); the canvas
            // only tints it and fades it with its group.
            Engine::Color tint = text->Tint();
            tint.a *= d.element.alpha;
            const auto& m = d.element.rect->LocalToScreen();
            for (const Engine::UI::PlacedGlyph& g : layout.glyphs) {
                if (g.charIndex + 1 >= layout.caretPositions.size()) continue;
                float right = layout.caretPositions[g.charIndex + 1].x;
                if (right <= g.pen.x) right = g.pen.x + g.size * 0.9f;
                const Vector2 lo(g.pen.x, g.pen.y - 0.1f * g.size), hi(right, g.pen.y + 0.7f * g.size);
                Vector2 a(m * Engine::Vector4(lo, 0, 1)), b(m * Engine::Vector4(hi, 0, 1));
                Rect r = Rect::MinMax(glm::min(a, b), glm::max(a, b));
                if (d.element.clipped) r = r.Intersect(d.element.clip);
                // A glyph under a popup is not seen; the rest of the text still is.
                if (!r.Empty() && !scene.HiddenUnder(node, d.order, r, screenSize)) s.glyphs.emplace_back(r, g.color * tint);
            }
            if (!s.glyphs.empty()) samples.push_back(std::move(s));
        }
        if (samples.empty()) return;
        // What lies under the text: the same frame drawn with every text see-through.
        std::vector<std::pair<Engine::UI::Text*, Engine::Color>> tints;
        for (const Drawn& d : scene.drawn)
            if (auto* text = dynamic_cast<Engine::UI::Text*>(d.element.graphic.Get())) {
                tints.emplace_back(text, text->Tint());
                Engine::Color clear = text->Tint();
                clear.a = 0;
                text->SetTint(clear);
            }
        engine.Step(0.0f);
        const Engine::Image under = engine.GetRenderer().ReadFrame();
        for (auto& [text, tint] : tints) text->SetTint(tint);
        engine.Step(0.0f);
        if (under.width == 0) return;
        for (const Sample& s : samples) {
            std::vector<float> ratios;
            for (const auto& [r, colour] : s.glyphs) {
                const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(under.width, static_cast<int>(std::ceil(r.Max().x)));
                const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(under.height, static_cast<int>(std::ceil(r.Max().y)));
                const int step = std::max(1, static_cast<int>((x1 - x0) / 8));
                for (int y = y0; y < y1; y += step)
                    for (int x = x0; x < x1; x += step) {
                        const Vector2 at(x + 0.5f, y + 0.5f);
                        if (std::any_of(s.covers.begin(), s.covers.end(), [&](const Rect& c) { return c.Contains(at); })) continue;
                        const Engine::Color32 p = under.At(x, under.height - 1 - y);
                        const float br = p.r / 255.0f, bg = p.g / 255.0f, bb = p.b / 255.0f;
                        const float a = std::min(1.0f, colour.a);
                        const float tr = colour.r * a + br * (1 - a), tg = colour.g * a + bg * (1 - a), tb = colour.b * a + bb * (1 - a);
                        ratios.push_back(Contrast(Luminance(tr, tg, tb), Luminance(br, bg, bb)));
                    }
            }
            if (ratios.empty()) continue;
            // The lowest tenth is left out: the anti-aliased rim of a card or a button under a
            // glyph's corner is no reading ground.
            std::sort(ratios.begin(), ratios.end());
            const float ratio = ratios[ratios.size() / 10];
            const bool large = s.size >= rules.largeText - kSlack;
            const float needed = large ? rules.minLargeContrast : rules.minContrast;
            if (ratio < needed)
                faults.push_back(prefix + ": " + s.path + ": text \"" + s.text->GetText() + "\" has contrast " + Ratio(ratio) +
                                 ":1 with what is under it, under " + Ratio(needed) + ":1" + (large ? " for large text" : ""));
        }
    };

    // The prefab as it loads, then each popup it hides shown in turn, and the popups inside
    // that one, one at a time.
    auto hiddenRoots = [](Node* scope) {
        std::vector<Node*> roots;
        auto visit = [&](auto&& self, Node* n) -> void {
            for (const auto& child : n->Children()) {
                if (!child->ActiveSelf()) {
                    if (child->GetComponentInChildren<Engine::UI::RectTransform>(true)) roots.push_back(child.get());
                } else {
                    self(self, child.get());
                }
            }
        };
        visit(visit, scope);
        return roots;
    };
    checkState("");
    // Showing one popup puts away the others the document hides that are up at the time,
    // apart from those it lies in or holds.
    auto showAlone = [&](Node* popup) {
        std::vector<Engine::Ref<Node>> putAway;
        for (const auto& other : popups) {
            Node* n = other.Get();
            if (!n || n == popup || !n->ActiveSelf() || popup->IsChildOf(n) || n->IsChildOf(popup)) continue;
            n->SetActive(false);
            putAway.push_back(other);
        }
        popup->SetActive(true);
        settle();
        return putAway;
    };
    auto restore = [&](const Engine::Ref<Node>& popup, const std::vector<Engine::Ref<Node>>& putAway) {
        if (popup) popup->SetActive(false);
        for (const auto& n : putAway)
            if (n) n->SetActive(true);
        settle();
    };
    auto explore = [&](auto&& self, Node* scope, const std::string& shown, int depth) -> void {
        if (depth >= kMaxPopupDepth) return;
        for (Node* popup : hiddenRoots(scope)) {
            if (_states >= kMaxStates) return;
            const Engine::Ref<Node> held(popup);
            const auto putAway = showAlone(popup);
            if (!held) continue;
            const std::string label = (shown.empty() ? "" : shown + ", ") + popup->Path() + " shown";
            checkState(label);
            self(self, popup, label, depth + 1);
            restore(held, putAway);
        }
    };
    for (Node* top : engine.GetWorld().RootNodes()) {
        if (!top->ActiveSelf()) {
            // A top-level node hidden in the scene is a popup like any other.
            const Engine::Ref<Node> held(top);
            const auto putAway = showAlone(top);
            if (held) {
                checkState(top->Path() + " shown");
                explore(explore, top, top->Path() + " shown", 1);
            }
            restore(held, putAway);
        } else {
            explore(explore, top, "", 0);
        }
    }
    return faults;
}

int RunInterfaceCheck(const std::vector<std::string>& args, const std::filesystem::path& defaultRoot) {
    std::filesystem::path root;
    std::filesystem::path pictures;
    std::vector<std::string> prefabs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pictures" && i + 1 < args.size()) {
            pictures = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::fprintf(stderr, "usage: tamarisk check-ui [ROOT] [PREFAB...] [--pictures DIR]\n");
            return 2;
        } else if (root.empty() && prefabs.empty() && std::filesystem::is_directory(args[i])) {
            root = args[i];
        } else {
            std::string name = args[i];
            if (name.ends_with(".prefab")) name.resize(name.size() - 7);
            prefabs.push_back(std::move(name));
        }
    }
    if (root.empty()) root = defaultRoot;
    InterfaceCheck check(root);
    check.picturesFolder = pictures;
    if (prefabs.empty()) prefabs = check.InterfacePrefabs();
    if (prefabs.empty()) {
        std::fprintf(stderr, "tamarisk check-ui: no interface prefab under %s\n", root.string().c_str());
        return 1;
    }
    int faults = 0, states = 0;
    for (const std::string& prefab : prefabs)
        for (const Engine::Vector2Int size : InterfaceCheck::ScreenSizes()) {
            for (const std::string& line : check.Check(prefab, size)) {
                std::printf("%s\n", line.c_str());
                ++faults;
            }
            states += check.StatesChecked();
        }
    std::printf("check-ui: %zu prefab(s) at %zu sizes, %d state(s): %s\n", prefabs.size(), InterfaceCheck::ScreenSizes().size(), states,
                faults ? (std::to_string(faults) + " fault(s)").c_str() : "no faults");
    return faults ? 1 : 0;
}

}  // namespace Tamarisk::App
