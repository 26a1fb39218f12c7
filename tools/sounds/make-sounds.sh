#!/usr/bin/env bash
# Synthesises the game's sounds with sox into content/Resources/Sound/: the cues under
# Etc/ (16-bit mono WAV, 48 kHz) and the looping music beds under BGM/ (Ogg Vorbis).
# Levels follow the house targets: cues near -19 LUFS momentary maximum (taps and the
# soft "wrong" lower), music -27 LUFS integrated, true peaks below -1 dBTP. The table of
# measured levels is printed at the end (tools/sounds/loudness.py).
#
# Usage: tools/sounds/make-sounds.sh [OUTPUT_ROOT]   (default: content/Resources/Sound)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../../content/Resources/Sound}"
mkdir -p "$out/Etc" "$out/BGM"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
R="-r 48000 -c 1 -b 16"
meter="$here/loudness.py"
# Repeatable: the same noise, plucks and dither on every run, so unchanged sounds stay unchanged.
sox() { command sox -R "$@"; }

# Applies the gain that brings a file to a loudness (kind: momentary or integrated),
# less if that would push its true peak above -1 dBTP.
level() {
    local kind=$1 target=$2 in=$3 dst=$4
    local now peak gain
    now=$("$meter" --value "$kind" "$in")
    peak=$("$meter" --value truepeak "$in")
    gain=$(python3 -c "print(round(min($target - $now, -1.0 - $peak), 2))")
    sox "$in" "$dst" gain "$gain"
}

# ---- cues -----------------------------------------------------------------------------
# The art direction's tested lines, as given.
cd "$work"
sox -n $R find.wav    synth 0.6 pluck E6 pluck B6 delay 0 0.07 remix - lowpass 6000 fade q 0.003 0.6 0.35 gain -n -9.5
sox -n $R wrong.wav   synth 0.45 pluck E5 pluck B4 delay 0 0.12 remix - lowpass 1800 fade q 0.003 0.45 0.25 gain -n -9.9
sox -n $R button.wav  synth 0.07 sine 1400-700 fade q 0.002 0.07 0.06 gain -n -11.2
sox -n $R clear.wav   synth 1.3 pluck C5 pluck E5 pluck G5 pluck C6 delay 0 0.12 0.24 0.36 remix - lowpass 6000 reverb 25 50 50 channels 1 fade q 0.003 1.3 0.5 gain -n -8.3
sox -n $R star1.wav   synth 0.8 sine 1046.5 sine 2888.3 remix 1v0.8,2v0.3 fade l 0.003 0.8 0.78 gain -n -5.5
sox -n $R star2.wav   synth 0.8 sine 1318.5 sine 3639.1 remix 1v0.8,2v0.3 fade l 0.003 0.8 0.78 gain -n -5.5
sox -n $R star3.wav   synth 0.8 sine 1568 sine 4327.7 remix 1v0.8,2v0.3 fade l 0.003 0.8 0.78 gain -n -5.5
sox -n $R timelow.wav synth 0.05 sine 1760 fade q 0.002 0.05 0.045 pad 0 0.45 repeat 1 gain -n -9.2

# Ours, in the same manner, then levelled.
# The message box's touch: a shorter, brighter tap than the buttons'.
sox -n $R touch.raw.wav synth 0.05 sine 1800-1000 fade q 0.002 0.05 0.045 gain -n -3
level momentary -24 touch.raw.wav touch.wav
# The hint: a quick rising twinkle.
# Each note fades in over 5 ms: a tone that starts at full level clicks.
sox -n $R hint.raw.wav synth 0.07 sine 1318.5 fade q 0.005 0.07 0.03 : synth 0.07 sine 1760 fade q 0.005 0.07 0.03 : synth 0.21 sine 2637 fade q 0.005 0.21 0.16 gain -n -3
level momentary -19 hint.raw.wav hint.wav
# The result popup opening: a round pop and a bell above it.
sox -n $R result.raw.wav synth 0.5 sine 523.25-1046.5 pluck C7 delay 0 0.06 remix 1v0.6,2v1 lowpass 7000 fade q 0.003 0.5 0.35 gain -n -3
level momentary -19 result.raw.wav result.wav
# Time is up: three plucks stepping down, soft and low, never a buzzer.
sox -n $R retry.raw.wav synth 0.9 pluck G5 pluck E5 pluck C5 delay 0 0.18 0.36 remix - lowpass 2500 fade q 0.003 0.9 0.45 gain -n -3
level momentary -21 retry.raw.wav retry.wav
# A description card: a light page-flip of filtered noise under a soft pluck.
sox -n $R desc.raw.wav synth 0.3 pinknoise pluck A5 remix 1v0.25,2v1 gain -6 highpass 600 lowpass 6000 fade q 0.01 0.3 0.2 gain -n -3
level momentary -20 desc.raw.wav desc.wav
# The pause button in play: a two-step tap, down then up.
sox -n $R pause.raw.wav synth 0.06 sine 1200 fade q 0.002 0.06 0.05 pad 0 0.02 : synth 0.06 sine 1500 fade q 0.002 0.06 0.05
level momentary -23 pause.raw.wav pause.wav

cp find.wav    "$out/Etc/FindItem.wav"
cp wrong.wav   "$out/Etc/WrongItem.wav"
cp button.wav  "$out/Etc/ButtonClick.wav"
cp touch.wav   "$out/Etc/Sfx_Button_Touch.wav"
cp hint.wav    "$out/Etc/HintButtonClick.wav"
cp result.wav  "$out/Etc/PopupResult.wav"
cp retry.wav   "$out/Etc/PopupRetry.wav"
cp desc.wav    "$out/Etc/PopupDesc.wav"
cp pause.wav   "$out/Etc/PopupInGameTopUIButton.wav"
cp clear.wav   "$out/Etc/Clear.wav"
cp star1.wav   "$out/Etc/Star1.wav"
cp star2.wav   "$out/Etc/Star2.wav"
cp star3.wav   "$out/Etc/Star3.wav"
cp timelow.wav "$out/Etc/TimeLow.wav"

# ---- music ----------------------------------------------------------------------------
# Notes are semitones above the key's C; "-" rests. Every note ends inside its slot, so a
# bed loops without a click.

# voice FILE SLOT KEY GEN NOTES...: one note per slot, KEY the key's C in semitones from A4.
voice() {
    local file=$1 slot=$2 key=$3 gen=$4
    shift 4
    local args=() n
    for n in "$@"; do
        [ ${#args[@]} -gt 0 ] && args+=(:)
        if [ "$n" = "-" ]; then
            args+=(synth "$slot" sine 100 vol 0)
        else
            args+=(synth "$slot" "$gen" "%$((key + n))" vol 0.5 fade q 0.004 "$slot" "$(python3 -c "print($slot*0.7)")")
        fi
    done
    sox -n $R "$file" "${args[@]}"
}

# pads FILE BAR KEY CHORDS...: a soft triad a bar, chords written a,b,c.
pads() {
    local file=$1 bar=$2 key=$3
    shift 3
    local args=() c a b d
    for c in "$@"; do
        IFS=, read -r a b d <<<"$c"
        [ ${#args[@]} -gt 0 ] && args+=(:)
        args+=(synth "$bar" triangle "%$((key + a))" triangle "%$((key + b))" triangle "%$((key + d))" vol 0.3 remix - lowpass 1400 fade q 0.06 "$bar" 0.5 gain -n -6)
    done
    sox -n $R "$file" "${args[@]}"
}

# shaker FILE BEAT COUNT: a soft tick on every off-beat and a wood tap on every beat.
shaker() {
    local file=$1 beat=$2 count=$3 half
    half=$(python3 -c "print($beat/2)")
    sox -n $R tap.wav synth 0.03 sine 950 fade q 0.001 0.03 0.028 pad 0 "$(python3 -c "print($half-0.03)")"
    sox -n $R tick.wav synth 0.04 whitenoise vol 0.5 highpass 7000 fade q 0.001 0.04 0.035 gain -12 pad 0 "$(python3 -c "print($half-0.04)")"
    local files=() i
    for ((i = 0; i < count; ++i)); do files+=(tap.wav tick.wav); done
    sox "${files[@]}" "$file"
}

# bed NAME BEAT KEY: mixes the voices written for the bed and levels it to -27 LUFS.
bed() {
    local name=$1
    sox -m -v 0.7 mel.wav -v 0.5 bass.wav -v 0.35 pad.wav -v 0.25 perc.wav mix.wav lowpass 8000
    level integrated -27 mix.wav leveled.wav
    sox leveled.wav -C 4 "$out/BGM/$name.ogg"
}

# The lobby: 100 beats a minute, I-vi-IV-V twice, a sing-song melody in eighths.
lobby_melody=(4 7 9 7 4 - 0 -   0 4 9 - 7 4 2 -   9 12 9 7 9 - 7 4   2 4 7 - 2 - - -
              4 7 9 7 4 - 12 -  9 7 4 7 9 - 4 -   12 9 7 4 7 9 7 4   2 4 2 0 - - - -)
lobby_chords=(0,4,7 -3,0,4 -7,-3,0 -5,-1,2 0,4,7 -3,0,4 -7,-3,0 -5,-1,2)
lobby_bass=(0 - 0 -  -3 - -3 -  -7 - -7 -  -5 - -5 -  0 - 0 -  -3 - -3 -  -7 - -7 -  -5 - -5 -)
key=3  # C5 for the melody
voice mel.wav 0.3 $key pluck "${lobby_melody[@]}"
voice bass.wav 0.6 $((key - 24)) pluck "${lobby_bass[@]}"
pads pad.wav 2.4 $((key - 12)) "${lobby_chords[@]}"
shaker perc.wav 0.6 32
bed Lobby

# In play: 120 beats a minute, busier and lighter, I-IV-vi-V, one key per stage.
stage_melody=(0 4 7 4 0 4 7 12   9 - 9 7 5 - 4 -   4 9 12 9 4 - 2 4   2 - 7 - 11 - 7 -
              0 4 7 4 0 4 7 12   12 - 9 - 5 9 12 9  11 9 7 4 2 4 7 -  0 - 7 - 0 - - -)
stage_chords=(0,4,7 -7,-3,0 -3,0,4 -5,-1,2 0,4,7 -7,-3,0 -5,-1,2 0,4,7)
stage_bass=(0 0 7 0  -7 -7 0 -7  -3 -3 4 -3  -5 -5 2 -5  0 0 7 0  -7 -7 0 -7  -5 -5 2 -5  0 7 0 -)
stage=1
for shift in 0 2 -3 5 -2 3; do  # C, D, A, F, B flat, E flat
    key=$((3 + shift))
    voice mel.wav 0.25 $key pluck "${stage_melody[@]}"
    voice bass.wav 0.5 $((key - 24)) pluck "${stage_bass[@]}"
    pads pad.wav 2.0 $((key - 12)) "${stage_chords[@]}"
    shaker perc.wav 0.5 32
    bed "$(printf 'Stage%02d' $stage)"
    stage=$((stage + 1))
done

"$meter" "$out"/Etc/*.wav "$out"/BGM/*.ogg
