"""The advertising stand-in's screen in the main scene: a banner strip at the bottom
and a full-screen card for interstitial and rewarded adverts, on a canvas of its own
over everything else. Run it to write the canvas into assets/scenes/main.json (it
replaces the one there):

    python3 tools/adverts.py
"""

import json
import os

from ui import element, text, image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "assets", "scenes", "main.json")
NAME = "Advert Canvas"
INK = "#2a2140"


def stretched(node, anchor_min=(0, 0), anchor_max=(1, 1), pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    """`node` with its rect spanning its anchors instead of sitting at a point."""
    node["components"][0]["fields"].update({"AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max),
                                            "Pivot": list(pivot), "AnchoredPosition": list(pos),
                                            "SizeDelta": list(size)})
    return node


def dark_text(name, id_, value, pos, size, font_size):
    node = text(name, id_, value, pos=pos, size=size, font_size=font_size)
    node["components"][1]["fields"]["Color"] = INK
    return node


def tag(pos):
    """The little "AD" label every advert carries."""
    return element("Tag", None, [{"type": "Image", "fields": {"Sprite": "node_bar", "Color": "#ffb300",
                                                             "RaycastTarget": False}}],
                   [dark_text("Label", None, "AD", (0, 0), (150, 90), 60)], pos=pos, size=(150, 90))


def banner():
    strip = element("Banner", "adBanner", [{"type": "Image", "fields": {"Color": "#fbfaff", "RaycastTarget": False}}], [
        stretched(image("Edge", None, "", (0, 0), (0, 6), color="#cfc6ea", RaycastTarget=False),
                  anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 6)),
        tag((-420, 0)),
        dark_text("Text", None, "Banner advert", (90, 0), (760, 100), 60),
    ], active=False)
    return stretched(strip, anchor_min=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), size=(0, 120))


def ring():
    """The countdown: a ring that empties clockwise from the top, the seconds inside."""
    return element("Countdown", None, children=[
        image("Track", None, "circle", (0, 0), (420, 420), color="#e4dcf7", RaycastTarget=False),
        image("Ring", "adRing", "circle", (0, 0), (420, 420), color="#7c4dff", RaycastTarget=False,
              FillMethod="Radial360", FillOrigin=2),
        image("Hole", None, "circle", (0, 0), (330, 330), color="#f6f3fc", RaycastTarget=False),
        dark_text("Seconds", "adCountdown", "5", (0, 0), (300, 220), 160),
    ], pos=(0, 60), size=(420, 420))


def card():
    panel = element("Panel", "adPanel", [{"type": "Image", "fields": {"Sprite": "panel", "Color": "#f6f3fc"}}], [
        tag((-320, 500)),
        dark_text("Kind", "adKind", "REWARDED ADVERT", (0, 380), (840, 120), 76),
        ring(),
        dark_text("Message", "adMessage", "Watch to the end for your bonus", (0, -250), (800, 180), 60),
        element("Skip", "adSkip", [{"type": "Image", "fields": {"Sprite": "node_bar", "Color": INK}},
                                   {"type": "Button"}, {"type": "ButtonFeel"}],
                [text("Caption", None, "SKIP", size=(460, 150), font_size=68)], pos=(0, -470), size=(460, 150)),
    ], pos=(0, 40), size=(900, 1250))
    close = element("Close", "adClose", [{"type": "Image", "fields": {"Sprite": "circle", "Color": "#ffffff"}},
                                         {"type": "Button"}, {"type": "ButtonFeel"}],
                    [dark_text("Caption", None, "X", (0, 0), (150, 150), 84)], active=False)
    close = stretched(close, anchor_min=(1, 1), anchor_max=(1, 1), pos=(-120, -120), size=(150, 150))
    backdrop = stretched(image("Backdrop", None, "", (0, 0), (0, 0), color="#141022fa"))
    node = element("Advert", "adCard", [{"type": "CanvasGroup", "fields": {"Alpha": 0, "BlocksRaycasts": False}}],
                   [backdrop, panel, close])
    return stretched(node)


def advert_canvas():
    view = {"type": "AdOverlayView", "fields": {
        "_card": "@adCard", "_cardPanel": "@adPanel", "_kind": "@adKind", "_message": "@adMessage",
        "_countdown": "@adCountdown", "_ring": "@adRing", "_skip": "@adSkip", "_close": "@adClose",
        "_banner": "@adBanner"}}
    return {"name": NAME, "components": [{"type": "Canvas", "fields": {"SortOrder": 100}}, {"type": "RectTransform"},
                                         view],
            "children": [banner(), card()]}


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o.get("name") != NAME]
    objects.append(advert_canvas())
    scene["objects"] = objects
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
