#!/usr/bin/env python3
"""Hostile content against the real game: for each case a content root (and settings file
or outbox) is made in a temporary folder, and `tamarisk ROOT --scene Scene --frames 5
--headless` runs on it under a 3 GiB address-space cap (ulimit -v). A case passes when the
program neither dies by a signal, runs out of memory (std::bad_alloc: a budget should
have refused the file first) nor writes more than 64 KB of log: a refusal names the file
and the limit, and the game goes on or stops with exit code 1.

    python3 tools/soak/hostile_inputs.py BUILD_DIR [CASE...]
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

BUILD = sys.argv[1]
ONLY = sys.argv[2:]
BASE = tempfile.mkdtemp(prefix="tamarisk-hostile-")
TAM = os.path.abspath(os.path.join(BUILD, "tamarisk"))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))



def write(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def scene(nodes):
    return json.dumps({"nodes": nodes})


def node(components=None):
    n = {"name": "N"}
    if components:
        n["components"] = components
    return n


def gltf(vertices, meshes, nodes, extra=""):
    b = vertices * 12
    uri = "data:application/octet-stream;base64," + "A" * (b // 3 * 4)
    return ('{"asset": {"version": "2.0"%s}, "nodes": %s, "meshes": %s, "accessors": [{"bufferView": 0, "componentType": 5126, "count": %d, "type": "VEC3"}], "bufferViews": [{"buffer": 0, "byteLength": %d}], "buffers": [{"byteLength": %d, "uri": "%s"}]}'
            % (extra, nodes, meshes, vertices, b, b, uri))


def mesh_scene(path):
    return scene([node([{"type": "Engine.MeshFilter", "fields": {"Mesh": {"$asset": path}}}])])


def png(w, h):
    """A PNG header declaring w x h RGBA pixels, with no pixel data."""
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b"")


def ogg_crc(page):
    crc = 0
    for byte in page:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xffffffff if crc & 0x80000000 else (crc << 1) & 0xffffffff
    return crc


def reseal(b, at):
    """The page at `at` with its checksum computed again."""
    segments = b[at + 26]
    length = 27 + segments + sum(b[at + 27: at + 27 + segments])
    b[at + 22: at + 26] = b"\0\0\0\0"
    b[at + 22: at + 26] = struct.pack("<I", ogg_crc(b[at: at + length]))


def restated_ogg(rate, granule):
    """The shipped music with another sample rate and last granule position."""
    with open(os.path.join(SOURCE, "content/Resources/Sound/BGM/Lobby.ogg"), "rb") as f:
        b = bytearray(f.read())
    data = 27 + b[26]
    b[data + 12: data + 16] = struct.pack("<I", rate)
    reseal(b, 0)
    last = b.rfind(b"OggS")
    b[last + 6: last + 14] = struct.pack("<Q", granule)
    reseal(b, last)
    return bytes(b)


cases = {}


def case(name):
    def register(make):
        cases[name] = make
        return make
    return register



@case("prefab-layer-deep")
def _(r, env): write(r, "Scene.prefab", '{"nodes": [{"layer": ' + "[" * 1000000 + "]" * 1000000 + "}]}")

@case("prefab-field-deep")
def _(r, env): write(r, "Scene.prefab", '{"nodes": [{"components": [{"type": "Engine.AudioSource", "fields": {"Volume": ' + "[" * 1000000 + "]" * 1000000 + "}}]}]}")

@case("prefab-chain-30000")
def _(r, env):
    N = 30000
    for i in range(N):
        kids = [{"prefab": f"Chain/P{i + 1}"}] if i + 1 < N else []
        write(r, f"Chain/P{i}.prefab", json.dumps({"root": {"children": kids}}))
    write(r, "Scene.prefab", scene([{"prefab": "Chain/P0"}]))

@case("prefab-tenfold")
def _(r, env):
    for i in range(1, 10):
        kids = [{"prefab": f"T/P{i + 1}"}] * 10 if i < 9 else []
        write(r, f"T/P{i}.prefab", json.dumps({"root": {"children": kids}}))
    write(r, "Scene.prefab", scene([{"prefab": "T/P1"}]))

@case("gltf-extras-deep")
def _(r, env):
    write(r, "Models/Deep.gltf", gltf(3, '[{"primitives": [{"attributes": {"POSITION": 0}}]}]', '[{"mesh": 0}]', ', "extras": ' + "[" * 200000 + "]" * 200000))
    write(r, "Scene.prefab", mesh_scene("Models/Deep"))

@case("gltf-shared-accessor-10M")
def _(r, env):
    prims = ",".join(['{"attributes": {"POSITION": 0}}'] * 10000)
    write(r, "Models/Many.gltf", gltf(999, '[{"primitives": [' + prims + ']}]', '[{"mesh": 0}]'))
    write(r, "Scene.prefab", mesh_scene("Models/Many"))

@case("gltf-data-uri-short")
def _(r, env):
    t = gltf(200000, '[{"primitives": [{"attributes": {"POSITION": 0}}]}]', '[{"mesh": 0}]')
    t = t.replace('"buffers": [{"byteLength": 2400000', '"buffers": [{"byteLength": 2400001')
    write(r, "Models/Short.gltf", t); write(r, "Scene.prefab", mesh_scene("Models/Short"))

@case("png-16000-sprite")
def _(r, env):
    write(r, "Pictures/Huge.png", png(16000, 16000))
    write(r, "Scene.prefab", scene([node([{"type": "Engine.UI.Image", "fields": {"sprite": {"$asset": "Pictures/Huge"}}}])]))

@case("ogg-fast-long")
def _(r, env):
    write(r, "Sound/Fast.ogg", restated_ogg(0x7fffffff, 1 << 40))
    write(r, "Scene.prefab", scene([node([{"type": "Engine.AudioSource", "fields": {"Clip": {"$asset": "Sound/Fast"}}}])]))

@case("settings-deep")
def _(r, env):  # within the size limit, so that the depth is what refuses it
    write(r, "Scene.prefab", scene([node([{"type": "Kvo.Tamarisk.NetworkManager"}])])); write(r, "../settings.json", '{"a": ' + "[" * 400000 + "]" * 400000 + "}")
    env["TAMARISK_SETTINGS"] = os.path.join(r, "../settings.json")

@case("settings-200MB")
def _(r, env):
    write(r, "Scene.prefab", scene([node([{"type": "Kvo.Tamarisk.NetworkManager"}])]))
    with open(os.path.join(r, "../settings.json"), "w") as f: f.write('{"a": "' + "x" * 200_000_000 + '"}')
    env["TAMARISK_SETTINGS"] = os.path.join(r, "../settings.json")

@case("outbox-deep-star")
def _(r, env):
    write(r, "Scene.prefab", scene([node([{"type": "Kvo.Tamarisk.NetworkManager"}])]))
    rec = '{"grade1": ' + "[" * 1000000 + "]" * 1000000 + "}"
    good = '{"id": 1, "path": "game/prog/save", "uuid": "u", "userNo": "5", "fields": [["userNo", "5"], ["gameNo", "17"], ["grade", "0"], ["stageNum", "1"], ["level", "1"]]}'
    write(r, "../outbox/outbox.json", '{"version": 1, "nextId": 3, "entries": [' + good + ', {"id": 2, "path": "game/prog/detail/save", "uuid": "u", "userNo": "5", "starRecord": ' + rec + "}]}")
    env["TAMARISK_SERVER_OUTBOX_FOLDER"] = os.path.join(r, "../outbox")

@case("outbox-200MB")
def _(r, env):
    write(r, "Scene.prefab", scene([node([{"type": "Kvo.Tamarisk.NetworkManager"}])]))
    os.makedirs(os.path.join(r, "../outbox"), exist_ok=True)
    with open(os.path.join(r, "../outbox/outbox.json"), "w") as f: f.write('{"version": 1, "entries": [], "pad": "' + "x" * 200_000_000 + '"}')
    env["TAMARISK_SERVER_OUTBOX_FOLDER"] = os.path.join(r, "../outbox")


failed = 0
for name, make in cases.items():
    if ONLY and name not in ONLY: continue
    top = os.path.join(BASE, name)
    root = os.path.join(top, "root"); os.makedirs(root)
    env = dict(os.environ, TAMARISK_SETTINGS=os.path.join(top, "none.json"), TAMARISK_SERVER_OUTBOX_FOLDER=os.path.join(top, "outbox"),
               TAMARISK_SERVER_URL="http://127.0.0.1:9")
    make(root, env)
    p = subprocess.run(["bash", "-c", 'ulimit -v 3145728; exec "$@"', "x", TAM, root, "--scene", "Scene", "--frames", "5", "--headless"],
                       env=env, capture_output=True, timeout=300, cwd=top)
    out = (p.stdout + p.stderr).decode("utf-8", "replace")
    ours = [l for l in out.splitlines() if l.startswith(("error:", "warning: [NetworkManager]", "warning: Settings"))]
    ok = p.returncode in (0, 1) and len(out) < 65536 and "bad_alloc" not in out
    failed += not ok
    print(f"{'ok  ' if ok else 'FAIL'} {name}: exit {p.returncode}, {len(out)} bytes of log")
    for l in ours[:3]: print("     " + l[:240])
    shutil.rmtree(top, ignore_errors=True)
shutil.rmtree(BASE, ignore_errors=True)
print(f"hostile inputs: {failed} failed")
sys.exit(1 if failed else 0)
