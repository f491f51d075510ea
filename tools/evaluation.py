"""The evaluation screen every level carries: the sale lines on a card, the total
counted up under them, the money icons, and the claim panel: a dial whose needle
swings over the multiplier zones, the claim button and the no-thanks button.

Laid out on the 1080 x 1920 reference canvas, to read on a phone held upright: no
text under 56 units (20 pixels on a screen 390 wide), buttons at least 120 units
high, and the bottom 120 units left to the advert banner."""

import math

from ui import element, text, image, button, hidden_group

INK = "#2a2140"
ZONES = ["2X", "3X", "5X", "3X", "2X"]
# Each zone a coloured pill, hotter toward the middle's 5X.
ZONE_COLORS = ["#37d67a", "#ff9a2e", "#ff4f9a", "#ff9a2e", "#37d67a"]
SWING = 60          # degrees each way, the claim panel's _zRotationMax
RADIUS = 300        # from the needle's hub to the middle of the zones
HUB_Y = 40          # the hub inside the claim panel


def dark(node):
    node["components"][1]["fields"]["Color"] = INK
    return node


def sale_line(name, y):
    label = dark(text("Text", name + "Text", name, pos=(-160, 0), size=(620, 84), font_size=56,
                      alignment="MiddleLeft"))
    label["components"][1]["fields"]["Wrap"] = False
    return element(name, name, [{"type": "EvaluationView", "fields": {
        "_text": "@" + name + "Text", "_fill": "@" + name + "Fill", "_diamond": "@" + name + "Badge"}}], [
        label,
        # The bar's empty track, then its fill over it.
        image("Track", None, "node_bar", pos=(300, 0), size=(230, 44), color="#e4dcf7", FillAmount=1,
              RaycastTarget=False),
        element("Fill", name + "Fill", [{"type": "Image", "fields": {
            "Sprite": "node_bar", "FillAmount": 0, "Color": "#37d67a", "RaycastTarget": False}}],
                pos=(300, 0), size=(230, 44)),
        element("Badge", name + "Badge", [{"type": "Image", "fields": {"Sprite": "diamond_badge",
                                                                       "RaycastTarget": False}}],
                pos=(440, 0), size=(84, 84), active=False),
    ], pos=(0, y), size=(940, 84))


def turned(node, degrees):
    node["rotation"] = [0, 0, degrees]
    return node


def dial():
    """The zones on an arc about the hub, one fifth of the swing each, the needle over them."""
    pills, labels, refs = [], [], []
    step = 2 * SWING / len(ZONES)
    for i, caption in enumerate(ZONES):
        angle = SWING - step * (i + 0.5)   # zone 0 is the + end of the swing, on the left
        a = math.radians(angle)
        pos = (round(-RADIUS * math.sin(a), 1), round(HUB_Y + RADIUS * math.cos(a), 1))
        pills.append(turned(image("Zone" + str(i), None, "node_bar", pos, (118, 90), color=ZONE_COLORS[i],
                                  RaycastTarget=False), round(angle, 2)))
        labels.append(turned(text("X" + str(i), "x" + str(i), caption, pos=pos, size=(120, 90), font_size=60),
                             round(angle, 2)))
        refs.append("@x" + str(i))
    needle = element("Arrow", "arrow", [{"type": "Image", "fields": {"Sprite": "pointer", "Color": INK,
                                                                     "RaycastTarget": False}}],
                     pos=(0, HUB_Y), size=(46, RADIUS - 44))
    needle["components"][0]["fields"]["Pivot"] = [0.5, 0]
    hub = [image("Hub", None, "circle", (0, HUB_Y), (76, 76), color=INK, RaycastTarget=False),
           image("Hub Light", None, "circle", (0, HUB_Y), (28, 28), color="#ffffff", RaycastTarget=False)]
    back = image("Dial", None, "panel", (0, HUB_Y + 130), (620, 500), color="#fbfaffee", RaycastTarget=False)
    return [back] + pills + labels + [needle] + hub, refs


def claim_panel():
    parts, refs = dial()
    return element("Claim", None, [hidden_group(), {"type": "ClaimMultiplierView", "fields": {
        "_moveSpeed": 1, "_zRotationMax": SWING, "_arrow": "@arrow", "_xTexts": refs,
        "_claimText": "@claimCaption", "_claimMoney": "@claimMoney",
        "_claimButton": "@claimButton", "_noThanksButton": "@noThanks"}}],
        parts + [
            dark(text("Claim Money", "claimMoney", "+0$", pos=(0, HUB_Y - 70), size=(500, 84), font_size=64)),
            # The caption the panel writes ("CLAIM 2X") is the button's label.
            button("Claim Button", "claimButton", (0, -190), (560, 150), sprite="button_ad",
                   children=[text("Caption", "claimCaption", "CLAIM 2X", pos=(0, 6), size=(560, 120), font_size=68)]),
            button("No Thanks", "noThanks", (0, -340), (420, 120), "NO, THANKS", sprite="button_plain", font_size=56),
        ], pos=(0, -410), size=(1000, 700))


def evaluation_screen():
    """A canvas of its own, so the screen comes and goes with the level."""
    lines = [sale_line(name, 545 - 85 * i) for i, name in enumerate(["Polish", "Color", "Cut", "Ornament"])]
    card = image("Card", None, "panel", (0, 355), (1000, 520), color="#fbfaffee", RaycastTarget=False)
    total = text("Total", "saleTotal", "0$", pos=(0, 180), size=(800, 140), font_size=120)
    total["components"] += [{"type": "NumberCounter", "fields": {"Suffix": "$", "Seconds": 0.9, "Delay": 0.3}},
                            {"type": "SaleTotalView"}]
    dark(total)
    screen = element("Evaluation", None, [hidden_group(), {"type": "BonusView", "fields": {
        "_plusColor": "#37d67a", "_negColor": "#e0244f",
        "_polish": "@Polish", "_color": "@Color", "_cut": "@Cut", "_ornament": "@Ornament",
        "_total": "@saleTotal", "_moneySource": "@coins"}}],
        [card] + lines + [
            total,
            element("Coins", "coins", [{"type": "MoneySource", "fields": {
                "MoneyTemplate": {"template": "prefabs/ui/coin.json"}, "Initial": [0.5, 0.3], "Target": [0.74, 0.927]}}]),
            claim_panel(),
        ], size=(1080, 1920))
    return {"name": "Evaluation Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
            "children": [screen]}
