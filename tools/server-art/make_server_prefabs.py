#!/usr/bin/env python3
"""Writes the school sign-in's interface: the login panel (id and password fields, the
password masked at first, a show-password button, the login and guest buttons and an error
line hidden until an error comes) and the shared popup box (a message, confirm and cancel),
as prefabs under "01. Gui/Prefabs/", and draws the show-password eye under "01. Gui/Sprites/".
Sizes are pixels of the 1920x1080 reference canvas; sprites are drawn at twice that.

    python3 tools/server-art/make_server_prefabs.py [content root]
"""
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../content/Resources")
GUI = "01. Gui/"
SPRITES = GUI + "Sprites/"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../prefab-kit"))
import prefabkit  # noqa: E402
from prefabkit import image, node, rect, stretch, text  # noqa: E402


def render(name, svg_text):
    prefabkit.render(svg_text, os.path.join(ROOT, SPRITES, name + ".png"))
INK, PAPER, BONE, STONE = "#26242E", "#FFFDF8", "#F5EBD7", "#8E9AA6"
WRONG, SELECTED = "#D55E00", "#0072B2"
JUNGLE, CLAY = "#2F7A4D", "#C9713F"
# Text needs 4.5:1 against what is under it: paper on clay gives 3.5:1 and stone on paper 2.8:1,
# so captions sit on a darker clay (5.8:1) and placeholders are a darker grey (5.1:1).
RUST, HINT_GREY = "#A34A1F", "#696C78"
# Errors in a vermilion darkened from the wrong mark's (3.3:1 on bone) to 5.5:1.
ERROR_TEXT = "#A33C00"
# Touch targets: 160 px at least, the primary actions 200 px tall, 24 px or more apart.
TARGET, PRIMARY = 160, 200


# ---- the eye of the show-password button --------------------------------------------------

def eye(size=240):
    # An open eye in ink on transparent: almond outline, iris and a light spot.
    c = size / 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">'
            f'<path d="M 24 {c} Q {c} 30 {size - 24} {c} Q {c} {size - 30} 24 {c} Z" fill="{PAPER}" '
            f'stroke="{INK}" stroke-width="16" stroke-linejoin="round"/>'
            f'<circle cx="{c}" cy="{c}" r="40" fill="{INK}"/>'
            f'<circle cx="{c + 14}" cy="{c - 14}" r="12" fill="{PAPER}"/></svg>')




# ---- building blocks -----------------------------------------------------------------------











def canvas(order):
    return [stretch(), {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": order}},
            {"type": "Engine.UI.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                          "referenceResolution": [1920, 1080],
                                                          "screenMatchMode": "Expand"}}]


def button(name, caption, rect_component, colour, calls=None, id=None, size=60):
    fields = {"onClick": calls} if calls else {}
    return node(name, [rect_component, image("Button", colour, sliced=True), {"type": "Engine.UI.Button", "fields": fields}],
                [node("Label", [stretch(), text(caption, size, PAPER, bold=True)])], id=id)


def field(name, placeholder, width, password, id):
    kind = "Password" if password else "Standard"
    return node(name, [rect((0, 1), None, (0, 1), (0, 0), (width, TARGET)), image("Card", PAPER, sliced=True),
                       {"type": "Engine.UI.InputField",
                        "fields": {"characterLimit": 20, "lineType": "SingleLine", "contentType": kind,
                                   "textComponent": {"$ref": id + "Text"}, "placeholder": {"$ref": id + "Placeholder"}}}],
                [node("Placeholder", [stretch(36), text(placeholder, 54, HINT_GREY, "MiddleLeft")], id=id + "Placeholder"),
                 node("Text", [stretch(36), text("", 54, INK, "MiddleLeft")], id=id + "Text")], id=id)


# ---- the login panel ------------------------------------------------------------------------

def login_panel():
    # Two rows of a caption and a field, the error line under them and the two actions
    # along the bottom; 1140x960 in the middle of the screen, over a dimmed lobby.
    label_x, field_x, field_w = 90, 380, 670

    def row(caption, y, content):
        return node(caption, [rect((0, 1), None, (0, 1), (label_x, y), (field_x + field_w - label_x, TARGET))], [
            node("Caption", [rect((0, 0.5), None, (0, 0.5), (0, 0), (field_x - label_x - 24, TARGET)),
                             text(caption, 54, INK, "MiddleLeft", bold=True)]),
            node("Content", [rect((0, 1), None, (0, 1), (field_x - label_x, 0), (field_w, TARGET))], content)])

    id_field = field("IdInput", "아이디를 써요", field_w, False, "idInput")
    pw_field = field("PasswordInput", "비밀번호를 써요", field_w - TARGET - 24, True, "passwordInput")
    show = node("ViewPassword", [rect((1, 1), None, (1, 1), (0, 0), (TARGET, TARGET)), image("Button", STONE, sliced=True),
                                 {"type": "Engine.UI.Button"}],
                [node("Eye", [rect(size=(120, 120)), image("Eye", raycast=False, preserveAspect=True)])], id="viewPassword")
    error = node("Error", [rect((0, 1), (1, 1), (0.5, 1), (0, -585), (-120, 100))],
                 [node("Text", [stretch(), text("", 46, ERROR_TEXT, "MiddleCenter", bold=True)], id="errorText")],
                 id="errorObject", active=False)
    actions = [
        button("GuestButton", "손님으로 시작", rect((0.5, 0), None, (1, 0), (-30, 70), (460, PRIMARY)), RUST, id="guestButton"),
        button("LoginButton", "로그인", rect((0.5, 0), None, (0, 0), (30, 70), (460, PRIMARY)), JUNGLE, id="loginButton",
               size=66),
    ]
    panel = node("Panel", [rect(size=(1140, 960)), image("Panel", BONE, sliced=True)], [
        node("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -56), (-120, 110)), text("로그인", 75, INK, bold=True)]),
        row("아이디", -210, [id_field]),
        row("비밀번호", -400, [pw_field, show]),
        error,
    ] + actions)
    refs = {name: {"$ref": name} for name in ("idInput", "passwordInput", "errorText", "errorObject", "loginButton",
                                              "guestButton", "viewPassword")}
    return node("LogInPanel", canvas(10) + [{"type": "Kvo.Tamarisk.LogInPanel", "fields": refs}],
                [node("Backdrop", [stretch(), image(colour="#26242E8C")]), panel], id="panel")


# ---- the popup box --------------------------------------------------------------------------

def popup():
    # Confirm runs the stored action and then closes the box (forgetting both actions);
    # cancel does the same with its own. The row centres whichever buttons are shown.
    def calls(first):
        return [{"target": {"$ref": "manager"}, "method": first}, {"target": {"$ref": "manager"}, "method": "ClosePopup"}]

    row = node("Buttons", [rect((0, 0), (1, 0), (0.5, 0), (0, 70), (-140, PRIMARY)),
                           {"type": "Engine.UI.HorizontalLayoutGroup",
                            "fields": {"spacing": 60, "childAlignment": "MiddleCenter", "childControlWidth": False,
                                       "childControlHeight": False, "childForceExpandWidth": False,
                                       "childForceExpandHeight": False}}], [
        button("ConfirmButton", "확인", rect(size=(380, PRIMARY)), SELECTED, calls("ConfirmButton"), id="confirm", size=66),
        button("CancelButton", "취소", rect(size=(380, PRIMARY)), RUST, calls("CancelButton"), id="cancel", size=66),
    ])
    box = node("Box", [stretch(), image(colour="#26242E8C")], [
        node("Panel", [rect(size=(1160, 680)), image("Panel", BONE, sliced=True)], [
            node("Message", [rect((0, 1), (1, 1), (0.5, 1), (0, -60), (-160, 320)), text("", 54, INK, spacing=1.5)],
                 id="message"),
            row])], id="box")
    return node("PopupManager", canvas(100) + [
        {"type": "Kvo.Tamarisk.PopupManager",
         "fields": {"popupBox": {"$ref": "box"}, "cancelButton": {"$ref": "cancel"}, "message": {"$ref": "message"}}}],
                [box], id="manager")


def write(path, root):
    full = os.path.join(ROOT, path + ".prefab")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    render("Eye", eye())
    write(GUI + "Prefabs/LogInPanel", login_panel())
    write(GUI + "Prefabs/PopupManager", popup())


if __name__ == "__main__":
    main()
