// An on-screen Korean keyboard for touch screens: jamo keys in the standard two-set layout
// compose syllables (through HangulComposer) into a text field, showing the syllable being
// composed as the field's composition; backspace takes back one jamo while composing.
// Its keys never take the focus from the field. A layout key turns the same keys into Latin
// letters and then into digits and signs (ids and passwords are typed that way), and back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/ui/HangulComposer.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {

class InputField;
class Sprite;
class Text;

class KoreanKeyboard : public Behaviour {
public:
    enum class eLayout { Hangul, Latin, Digits };

    InputField* Target() const { return _target.Get(); }
    // Ends any composition in the old field first.
    void SetTarget(InputField* field);

    // A key of the two-set layout by the Latin letter it sits on ('g' is ㅎ); shift gives the
    // doubled consonants and the two extra vowels.
    // In the Latin layout the key types its own letter (a capital with shift), in the digit
    // layout the digit or sign drawn on it.
    void PressKey(char key);
    eLayout Layout() const { return _layout; }
    // Ends any composition and relabels the keys.
    void SetLayout(eLayout layout);
    // The layout after this one: Hangul, Latin, digits, Hangul again.
    void NextLayout();
    // What a key types in the Latin or digit layout (the key's Latin letter in, the
    // character out); 0 in the Hangul layout.
    char CharacterOf(char key) const;
    void PressBackspace();
    void PressSpace();
    void PressEnter();
    void SetShift(bool on) { _shift = on; }
    bool Shift() const { return _shift; }
    // Ends the composition into the field.
    void Commit(bool notify = true);

    // Builds the keys as buttons under this node (rows of jamo, shift, backspace, space and
    // enter, the layout key), sized for small fingers; labelled with Text in the interface font.
    void Build();

    // Keys are the house's touch minimum and as far apart as two targets must be (canvas
    // units of the 1920x1080 reference), so the widest row still fits a 16:9 screen.
    static constexpr float KeySize = 160;
    static constexpr float KeyGap = 24;
    // The rectangle the built keys need, their padding included (1864x760), in every layout.
    static Vector2 BuiltSize();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    TAMARISK_REFLECT_FRIEND(KoreanKeyboard);
    void Show();
    void Relabel();
    struct LetterKey {
        Ref<Text> label;
        std::string hangul;
        char key;
    };
    std::vector<LetterKey> _letterKeys;
    Ref<Text> _layoutLabel;
    eLayout _layout = eLayout::Hangul;
    Ref<InputField> _target;
    std::shared_ptr<Sprite> _keySprite;  // drawn sliced behind each key when set
    std::unique_ptr<HangulComposer> _composer;
    bool _shift = false;
    bool _buildOnAwake = false;
};

}  // namespace Engine::UI
